#pragma once
#include "report/ReportLayout.h"

#include <QString>
#include <QStringList>

#include <functional>

// Writing a prepared report to files. Every writer builds its output beside the
// target under a temporary name and renames it at the end, so a failed export
// never leaves a half-written file under the chosen name. Existing files are
// replaced without asking.

// Called after each page is written: (pages done, pages in all).
using ReportProgress = std::function<void(int, int)>;

// The outcome of an export: the files written, or the reason nothing was.
struct ReportExportResult {
    bool ok = false;
    QString error;
    QStringList files;
};

// The PDF's document information, as a PDF reader shows it.
struct PdfInfo {
    QString title = QStringLiteral("Informe HIDROVAL");
    QString author = QStringLiteral("HIDROVAL");
    QString subject = QStringLiteral("HIDROVAL PDF export");
    QString producer = QStringLiteral("HIDROVAL");
    QString creator = QStringLiteral("HIDROVAL");
};

// PDF: text stays text with its fonts embedded; pictures as JPEG of quality 95.
ReportExportResult WriteReportPdf(const ReportLayout& layout, const QString& path, const ReportProgress& progress = {},
                                  const PdfInfo& info = {});
// The PDF as bytes (what WriteReportPdf stores).
QByteArray ReportPdfBytes(const ReportLayout& layout, const ReportProgress& progress = {}, const PdfInfo& info = {},
                          QString* error = nullptr);

// RTF: every item of a page as a frame at its place on the page, pictures as PNG.
ReportExportResult WriteReportRtf(const ReportLayout& layout, const QString& path, const ReportProgress& progress = {});
QByteArray ReportRtfBytes(const ReportLayout& layout, const ReportProgress& progress = {});

// JPEG: one picture per page at `dotsPerInch`; with several pages the files are
// named name-1.jpg, name-2.jpg, ... after the chosen "name.jpg".
ReportExportResult WriteReportJpeg(const ReportLayout& layout, const QString& path, const ReportProgress& progress = {},
                                   int dotsPerInch = 150);
QStringList ReportJpegFileNames(const QString& path, int pages);

// The writer for a target's extension (.pdf, .rtf, .jpg or .jpeg, any letter case);
// an unknown extension answers an error.
ReportExportResult WriteReportFile(const ReportLayout& layout, const QString& path, const ReportProgress& progress = {});
