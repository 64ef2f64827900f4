/*
 * Turns HTML into a paged A4 PDF and draws a legend picture for the quality classes. WritePdfBook
 * lays the whole HTML out once in a QTextDocument whose page size is the page body, then paints it
 * slice by slice onto a QPdfWriter, drawing a header with a rule above each slice and a page count
 * below it. ClassScalePicture paints five coloured bands with their names and integer ranges into
 * a 520 by 300 image.
 */
#include "PdfBook.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace {
const QString kStyle = QStringLiteral(
    "body { font-family: 'DejaVu Sans'; font-size: 10pt; color: #202020; }"
    "h1 { font-size: 20pt; color: #1e4a80; margin-top: 0px; margin-bottom: 6px; }"
    "h2 { font-size: 14pt; color: #1e4a80; margin-top: 18px; margin-bottom: 4px; }"
    "h3 { font-size: 11pt; color: #285a3c; margin-top: 12px; margin-bottom: 3px; }"
    "p { margin-top: 3px; margin-bottom: 5px; }"
    "li { margin-bottom: 2px; }"
    "table { border-collapse: collapse; }"
    "th { background-color: #dfe8f2; font-weight: bold; }"
    "td, th { padding: 3px; }"
    ".nota { background-color: #fff8d0; }"
    ".pie { font-size: 8pt; color: #606060; }"
    "code { font-family: 'DejaVu Sans Mono'; font-size: 9pt; }");
} // namespace

bool WritePdfBook(const QString& path, const QString& title, const QString& html, const QMap<QString, QImage>& images)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 14, 18, 14), QPageLayout::Millimeter);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("HIDROVAL"));

    QTextDocument document;
    // Laying out against the writer makes text measure at 300 dpi, the same resolution it is
    // painted at.
    document.documentLayout()->setPaintDevice(&writer);
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // The default style sheet only applies to HTML set after it, so it and the image resources
    // come before setHtml.
    document.setDefaultStyleSheet(kStyle);
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        document.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    document.setHtml(html);

    // In device pixels at 300 dpi: A4 less 36 mm of side margins is 174 mm, about 2055 px wide;
    // one mm is about 11.8 px, so the header takes about 106 px and the footer about 94.
    const QRect paper = writer.pageLayout().paintRectPixels(writer.resolution());
    const qreal mm = writer.resolution() / 25.4;
    const qreal headerHeight = 9 * mm;
    const qreal footerHeight = 8 * mm;
    const QSizeF body(paper.width(), paper.height() - headerHeight - footerHeight);
    // Setting the page size makes the document paginate at the body height, so pageCount is the
    // number of body-high slices.
    document.setPageSize(body);
    const int pageCount = document.pageCount();

    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(8);
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setFont(small);
        painter.setPen(QColor(90, 90, 90));
        const QRectF headerText(0, 0, body.width(), headerHeight - 2 * mm);
        painter.drawText(headerText, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(headerText, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("HIDROVAL"));
        painter.setPen(QPen(QColor(30, 74, 128), 0.4 * mm));
        painter.drawLine(QPointF(0, headerHeight - 1.5 * mm), QPointF(body.width(), headerHeight - 1.5 * mm));

        painter.save();
        // Shifts the document up by the slices already printed and down by the header, so this
        // page's slice starts just below the rule; the clip rectangle keeps the rest from
        // painting.
        painter.translate(0, headerHeight - page * body.height());
        document.drawContents(&painter, QRectF(0, page * body.height(), body.width(), body.height()));
        painter.restore();

        painter.setFont(small);
        painter.setPen(QColor(90, 90, 90));
        // The footer sits in the last 8 mm, its text starting 2 mm below the body's end.
        painter.drawText(QRectF(0, paper.height() - footerHeight + 2 * mm, body.width(), footerHeight - 2 * mm),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Página %1 de %2").arg(page + 1).arg(pageCount));
    }
    return painter.end();
}

QImage ClassScalePicture(const QString& variant, const int limits[6])
{
    const QColor colours[] = {QColor(166, 202, 240), QColor(128, 255, 0), QColor(255, 255, 0), QColor(255, 128, 0),
                              QColor(255, 0, 0)};
    const QString words[] = {QStringLiteral("Muy bueno"), QStringLiteral("Bueno"), QStringLiteral("Moderado"),
                             QStringLiteral("Malo"), QStringLiteral("Pésimo")};
    const int band = 48;
    // Five 48 px bands start at y 48, below a 40 px title, and 12 px are left beneath: 5 × 48 + 60
    // = 300 high.
    QImage image(520, 5 * band + 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPixelSize(28);
    bold.setBold(true);
    QFont normal(QStringLiteral("DejaVu Sans"));
    normal.setPixelSize(27);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, image.width(), 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("IMEERA-%1").arg(variant));
    for (int k = 0; k < 5; ++k) {
        const QRectF cell(0, 48 + k * band, 120, band);
        p.setPen(Qt::NoPen);
        p.setBrush(colours[k]);
        p.drawRect(cell);
        p.setPen(QColor(60, 60, 60));
        p.setFont(bold);
        p.drawText(QRectF(134, cell.top(), 190, band), Qt::AlignLeft | Qt::AlignVCenter, words[k]);
        p.setFont(normal);
        QString range;
        // Limits are read from index 1 to 4 and must fall from one to the next; with 50, 35, 20
        // and 10 the bands read ≥ 50, 35 a 49, 20 a 34, 10 a 19 and < 10.
        if (k == 0)
            range = QStringLiteral("≥ %1").arg(limits[1]);
        else if (k == 4)
            range = QStringLiteral("< %1").arg(limits[4]);
        else
            range = QStringLiteral("%1 a %2").arg(limits[k + 1]).arg(limits[k] - 1);
        p.drawText(QRectF(330, cell.top(), 190, band), Qt::AlignLeft | Qt::AlignVCenter, range);
    }
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 48, 120, 5 * band));
    p.end();
    return image;
}
