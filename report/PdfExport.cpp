// The report as PDF: Qt's PDF writer lays down the pages, then qpdf fills in the
// document information (Qt can set only the title and creator) and stores the
// pictures as JPEG of quality 95 (Qt's own JPEG quality is fixed).
#include "report/ReportExport.h"
#include "store/PendingFile.h"
#include "report/ReportPainter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace {

// Dots per inch of the PDF writer, so one painter unit is 1/1200 inch.
constexpr int pdfResolution = 1200;
constexpr int pictureQuality = 95;

// Qt writes the pictures lossless (LosslessImageRendering); their colour data
// becomes JPEG here, any transparency staying in its own soft mask.
void pictureStreamsToJpeg(QPDF& pdf)
{
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isStream())
            continue;
        QPDFObjectHandle dict = object.getDict();
        // Only 8-bit DeviceRGB images that are not already JPEG are converted. Soft masks,
        // greyscale and other colour spaces stay as Qt wrote them.
        if (!dict.getKey("/Subtype").isNameAndEquals("/Image") || !dict.getKey("/ColorSpace").isNameAndEquals("/DeviceRGB")
            || !dict.getKey("/BitsPerComponent").isInteger() || dict.getKey("/BitsPerComponent").getIntValue() != 8
            || dict.getKey("/Filter").isNameAndEquals("/DCTDecode"))
            continue;
        const int width = int(dict.getKey("/Width").getIntValue());
        const int height = int(dict.getKey("/Height").getIntValue());
        std::shared_ptr<Buffer> raw;
        try {
            // Generalized decoding undoes the stream's filters to raw samples. It throws when a
            // filter cannot be decoded.
            raw = object.getStreamData(qpdf_dl_generalized);
        } catch (const std::exception&) {
            continue; // left as Qt wrote it
        }
        // Raw RGB must hold exactly three bytes per pixel: a 100×50 picture needs 15000 bytes. Any
        // other size is left untouched.
        if (width <= 0 || height <= 0 || raw->getSize() != size_t(width) * size_t(height) * 3)
            continue;
        // The image wraps the decoded bytes without copying, so `raw` must outlive the encoding.
        const QImage image(raw->getBuffer(), width, height, width * 3, QImage::Format_RGB888);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(pictureQuality);
        if (!writer.write(image))
            continue;
        // The new filter and null decode parameters replace the old ones; width, height and colour
        // space stay valid for the JPEG data.
        object.replaceStreamData(jpeg.toStdString(), QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    }
}

// Reopens Qt's output in qpdf, creates /Info when the trailer lacks it, and sets all five entries.
// It then converts the pictures and writes the result to memory. qpdf errors propagate as
// exceptions to ReportPdfBytes.
QByteArray finishWithQpdf(const QByteArray& qtPdf, const PdfInfo& info)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("report", qtPdf.constData(), size_t(qtPdf.size()));
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle dictionary = trailer.getKey("/Info");
    if (!dictionary.isDictionary()) {
        dictionary = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", dictionary);
    }
    auto set = [&](const char* key, const QString& value) {
        // toStdString gives UTF-8, which newUnicodeString encodes for the PDF. An empty value is
        // still written as an empty string.
        dictionary.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
    };
    set("/Title", info.title);
    set("/Author", info.author);
    set("/Subject", info.subject);
    set("/Producer", info.producer);
    set("/Creator", info.creator);
    pictureStreamsToJpeg(pdf);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Compresses streams left uncompressed; the JPEG streams keep their DCT encoding.
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
    std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
}

} // namespace

// An empty result means failure, with the reason in `error` when one is given.
QByteArray ReportPdfBytes(const ReportLayout& layout, const ReportProgress& progress, const PdfInfo& info, QString* error)
{
    QByteArray qtPdf;
    {
        QBuffer buffer(&qtPdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(pdfResolution);
        auto orientation = [&](int page) {
            // An empty layout falls back to portrait for the first page.
            return layout.pages.isEmpty() || !layout.pages.at(page).landscape ? QPageLayout::Portrait
                                                                               : QPageLayout::Landscape;
        };
        // Zero margins: the layout positions everything itself on the full A4 sheet.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation(0), QMarginsF(0, 0, 0, 0)));
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("no se pudo preparar el PDF");
            return {};
        }
        // Pictures go in lossless; pictureStreamsToJpeg encodes them at the report's quality.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        const int pages = int(layout.pages.size());
        for (int i = 0; i < pages; ++i) {
            if (i > 0) {
                // A turned sheet takes effect from the page that follows.
                writer.setPageOrientation(orientation(i));
                writer.newPage();
            }
            PaintReportPage(painter, layout.pages.at(i));
            // Reports pages done out of the total: three pages give 1/3, 2/3 and 3/3.
            if (progress)
                progress(i + 1, pages);
        }
        painter.end();
    }
    try {
        return finishWithQpdf(qtPdf, info);
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("no se pudo completar el PDF: %1").arg(QString::fromLocal8Bit(e.what()));
        return {};
    }
}

// Writes the PDF through a PendingFile and commits it only after all bytes are written. `ok` and
// `files` are set only when every step succeeds.
ReportExportResult WriteReportPdf(const ReportLayout& layout, const QString& path, const ReportProgress& progress,
                                  const PdfInfo& info)
{
    ReportExportResult result;
    PendingFile file(path);
    if (!file.create()) {
        result.error = file.error();
        return result;
    }
    const QByteArray bytes = ReportPdfBytes(layout, progress, info, &result.error);
    // ReportPdfBytes has already filled result.error.
    if (bytes.isEmpty())
        return result;
    if (!file.write(bytes) || !file.commit()) {
        result.error = file.error();
        return result;
    }
    result.ok = true;
    result.files = {path};
    return result;
}
