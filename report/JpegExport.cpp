/*
 * Writes a report layout as files chosen by the path's suffix. For JPEG, each page is rendered,
 * encoded in memory and written to its own PendingFile. Only after every page has succeeded are
 * the files committed under their final names, in page order. ReportJpegFileNames derives one name
 * per page from the chosen path.
 */
#include "report/ReportExport.h"
#include "report/ReportPainter.h"
#include "store/PendingFile.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QBuffer>

#include <memory>
#include <vector>

QStringList ReportJpegFileNames(const QString& path, int pages)
{
    // For example, "inf.jpg" with 3 pages gives "inf-1.jpg" to "inf-3.jpg", and "inf" with no
    // suffix gives "inf-1.jpg" and so on. With zero pages nothing is written and the result is
    // still ok.
    if (pages <= 1)
        return {path};
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString base = path;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    QStringList names;
    for (int i = 1; i <= pages; ++i)
        names << QStringLiteral("%1-%2.%3").arg(base).arg(i).arg(suffix.isEmpty() ? QStringLiteral("jpg") : suffix);
    return names;
}

ReportExportResult WriteReportJpeg(const ReportLayout& layout, const QString& path, const ReportProgress& progress,
                                   int dotsPerInch)
{
    ReportExportResult result;
    const int pages = int(layout.pages.size());
    const QStringList names = ReportJpegFileNames(path, pages);
    // Every page goes to its temporary file first; the files get their names only
    // once all pages are written.
    std::vector<std::unique_ptr<PendingFile>> files;
    for (int i = 0; i < pages; ++i) {
        auto file = std::make_unique<PendingFile>(names.at(i));
        if (!file->create()) {
            result.error = file->error();
            return result; // the temporary files go with their objects
        }
        QByteArray picture;
        {
            // The page is encoded into memory first, so an encoding failure returns before
            // anything reaches the file.
            QBuffer buffer(&picture);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            if (!writer.write(RenderReportPage(layout.pages.at(i), dotsPerInch))) {
                result.error = QStringLiteral("no se puede escribir \"%1\": %2").arg(names.at(i), writer.errorString());
                return result;
            }
        }
        if (!file->write(picture)) {
            result.error = file->error();
            return result;
        }
        files.push_back(std::move(file));
        // Progress counts encoded pages. Committing comes after the last report.
        if (progress)
            progress(i + 1, pages);
    }
    for (int i = 0; i < pages; ++i) {
        // result.files lists only the pages committed so far, so a failure partway returns the
        // names already committed.
        if (!files[size_t(i)]->commit()) {
            result.error = files[size_t(i)]->error();
            return result;
        }
        result.files << names.at(i);
    }
    result.ok = true;
    return result;
}

ReportExportResult WriteReportFile(const ReportLayout& layout, const QString& path, const ReportProgress& progress)
{
    // The suffix is compared in lower case, so ".PDF" and ".JPEG" are accepted.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return WriteReportPdf(layout, path, progress);
    if (suffix == QLatin1String("rtf"))
        return WriteReportRtf(layout, path, progress);
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return WriteReportJpeg(layout, path, progress);
    ReportExportResult result;
    result.error = QStringLiteral("formato desconocido \"%1\": use .pdf, .rtf o .jpg").arg(path);
    return result;
}
