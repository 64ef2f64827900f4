// The report as RTF for word processors: each page's items become frames placed
// on the page (texts as positioned paragraphs, lines, fills, frames and pictures as
// drawing shapes), so the document looks like the printed page; pictures as PNG.
// The page number in the footer is made of the word processor's page fields.
#include "report/ReportExport.h"
#include "store/PendingFile.h"
#include "report/ReportPainter.h"
#include "report/ReportTemplate.h"
#include "report/RtfText.h"

#include <QBuffer>
#include <QPainter>
#include <QHash>

#include <cmath>

namespace {

constexpr double twipsPerMm = 1440.0 / 25.4;
constexpr double emuPerMm = 36000.0;

int twips(double mm) { return int(std::lround(mm * twipsPerMm)); }

class RtfWriter {
public:
    QByteArray document(const ReportLayout& layout, const ReportProgress& progress)
    {
        QByteArray body;
        const int pages = int(layout.pages.size());
        for (int i = 0; i < pages; ++i) {
            body += page(layout.pages.at(i), i + 1, pages);
            if (progress)
                progress(i + 1, pages);
        }
        QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int f = 0; f < fonts.size(); ++f)
            head += "{\\f" + QByteArray::number(f) + "\\fswiss " + RtfText(fonts.at(f)) + ";}";
        head += "}\n{\\colortbl;";
        for (const QColor c : colours)
            head += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                    + QByteArray::number(c.blue()) + ';';
        head += "}\n{\\info{\\title Informe HIDROVAL}{\\author HIDROVAL}{\\operator HIDROVAL}"
                "{\\doccomm Este informe ha sido obtenido mediante el sofware HIDROVAL}}\n";
        // One sheet for the whole document: the first page's (a report's pages share it).
        const QSizeF sheet = layout.pages.isEmpty() ? QSizeF(PageWidthMm, PageHeightMm) : SheetSizeMm(layout.pages.first());
        head += "\\paperw" + QByteArray::number(twips(sheet.width())) + "\\paperh" + QByteArray::number(twips(sheet.height()))
                + (sheet.width() > sheet.height() ? "\\landscape" : "") + "\\margl0\\margr0\\margt0\\margb0\\widowctrl\n";
        return head + body + "}\n";
    }

private:
    int fontIndex(const QString& family)
    {
        int i = int(fonts.indexOf(family));
        if (i < 0) {
            fonts.append(family);
            i = int(fonts.size()) - 1;
        }
        return i;
    }
    int colourIndex(const QColor& colour)
    {
        int i = int(colours.indexOf(colour.rgb()));
        if (i < 0) {
            colours.append(colour.rgb());
            i = int(colours.size()) - 1;
        }
        return i + 1; // entry 0 is the automatic colour
    }
    static int bgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

    QByteArray page(const LayoutPage& page, int number, int pages)
    {
        QByteArray frames, shapes;
        QList<QRectF> filled;
        QList<QColor> fills;
        for (const LayoutItem& item : page.items) {
            switch (item.kind) {
            case LayoutItem::Text: {
                const qsizetype f = filled.indexOf(item.rect);
                const QByteArray content = item.role == QLatin1String("page-number") ? pageNumber(number, pages)
                                                                                     : RtfText(item.text);
                frames += text(item, f < 0 ? QColor() : fills.at(f), content);
                break;
            }
            case LayoutItem::Line:
                shapes += line(item);
                break;
            case LayoutItem::Fill:
                filled.append(item.rect);
                fills.append(item.colour);
                shapes += shape(item.rect, "1", {"{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv "
                                                     + QByteArray::number(bgr(item.colour)) + "}}{\\sp{\\sn fLine}{\\sv 0}}"});
                break;
            case LayoutItem::Frame:
                shapes += shape(item.rect, "1",
                                {"{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn lineColor}{\\sv " + QByteArray::number(bgr(item.colour))
                                 + "}}{\\sp{\\sn lineWidth}{\\sv " + QByteArray::number(qRound(item.lineWidth * emuPerMm)) + "}}"});
                break;
            case LayoutItem::Picture:
                shapes += picture(item.rect, DecodeReportPicture(item.picture, item.whiteTransparent));
                break;
            case LayoutItem::Artwork:
                shapes += picture(item.rect, artwork(item));
                break;
            }
        }
        // The frames are anchored to the page's one body paragraph that follows them,
        // which also holds the shapes; each page after the first starts on a new sheet.
        return frames + "\\pard\\plain" + (number > 1 ? "\\pagebb" : "") + "\\fs2 " + shapes + "\\par\n";
    }

    // "Página n de N" with n and N as the PAGE and NUMPAGES fields, their last
    // results being the layout's own numbers, which a reader that does not update
    // fields shows as they are.
    static QByteArray pageNumber(int number, int pages)
    {
        const QString pattern = QString::fromUtf8(PageNumberPattern);
        const qsizetype first = pattern.indexOf(QLatin1String("%1"));
        const qsizetype second = pattern.indexOf(QLatin1String("%2"));
        auto field = [](const char* instruction, int value) {
            return QByteArray("{\\field{\\*\\fldinst ") + instruction + "}{\\fldrslt " + QByteArray::number(value) + "}}";
        };
        return RtfText(pattern.left(first)) + field("PAGE", number) + RtfText(pattern.mid(first + 2, second - first - 2))
               + field("NUMPAGES", pages) + RtfText(pattern.mid(second + 2));
    }

    // A frame as tall as its lines, so that it covers no line drawn under the text;
    // a text on a filled box (the taxa list's header) is a frame of the box's size
    // with the box's colour behind it and the text moved down to the box's middle.
    QByteArray text(const LayoutItem& item, const QColor& fill, const QByteArray& content)
    {
        // A line of these sans-serif faces is 1.15 times the size of the font.
        const int lines = int(item.text.count(QLatin1Char('\n'))) + 1;
        const double textHeight = std::min(item.rect.height(), item.style.points * 1.15 * lines * 25.4 / 72.0);
        double top = item.rect.top(), height = textHeight, spaceBefore = 0;
        const double free = item.rect.height() - textHeight;
        const double offset = item.style.alignment & Qt::AlignVCenter ? free / 2 : item.style.alignment & Qt::AlignBottom ? free : 0;
        if (fill.isValid()) {
            height = item.rect.height();
            spaceBefore = offset;
        } else {
            top += offset;
        }
        QByteArray out = "\\pard\\plain\\phpg\\pvpg\\posx" + QByteArray::number(twips(item.rect.left())) + "\\posy"
                         + QByteArray::number(twips(top)) + "\\absw" + QByteArray::number(twips(item.rect.width()))
                         + "\\absh-" + QByteArray::number(twips(height)) + "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0"
                         + (item.style.alignment & Qt::AlignRight ? "\\qr" : item.style.alignment & Qt::AlignHCenter ? "\\qc" : "\\ql")
                         + "\\sl0\\sa0\\sb"
                         + QByteArray::number(twips(spaceBefore));
        if (fill.isValid())
            out += "\\cbpat" + QByteArray::number(colourIndex(fill)) + "\\shading0";
        out += "\\f" + QByteArray::number(fontIndex(item.style.family)) + "\\fs" + QByteArray::number(int(std::floor(item.style.points * 2 + 1e-6)))
               + (item.style.bold ? "\\b" : "") + "\\cf" + QByteArray::number(colourIndex(item.style.colour)) + ' '
               + content + "\\par\n";
        return out;
    }

    QByteArray position(const QRectF& r)
    {
        return "\\shpleft" + QByteArray::number(twips(r.left())) + "\\shptop" + QByteArray::number(twips(r.top()))
               + "\\shpright" + QByteArray::number(twips(r.right())) + "\\shpbottom" + QByteArray::number(twips(r.bottom()))
               + "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz"
               + QByteArray::number(z++);
    }

    QByteArray shape(const QRectF& r, const QByteArray& type, const QByteArray& properties)
    {
        return "{\\shp{\\*\\shpinst" + position(r) + "{\\sp{\\sn shapeType}{\\sv " + type + "}}" + properties
               + "{\\sp{\\sn fLayoutInCell}{\\sv 1}}}}";
    }

    QByteArray line(const LayoutItem& item)
    {
        const QByteArray colour = QByteArray::number(bgr(item.colour));
        QByteArray out;
        const QList<double> offsets = item.doubleLine ? QList<double>{-item.lineWidth / 3, item.lineWidth / 3} : QList<double>{0};
        const double width = item.doubleLine ? item.lineWidth / 3 : item.lineWidth;
        for (double dy : offsets) {
            const QRectF r(item.rect.left(), item.rect.top() + dy, item.rect.width(), 0);
            out += shape(r, "20", "{\\sp{\\sn lineColor}{\\sv " + colour + "}}{\\sp{\\sn lineWidth}{\\sv "
                                      + QByteArray::number(qRound(width * emuPerMm)) + "}}");
        }
        return out;
    }

    QByteArray picture(const QRectF& box, const QImage& image)
    {
        if (image.isNull())
            return {};
        // Kept in proportion and centred in its box, as on the page.
        const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF r(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                       size.width(), size.height());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QByteArray pict = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
                                + QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(twips(r.width()))
                                + "\\pichgoal" + QByteArray::number(twips(r.height())) + '\n' + png.toHex() + '}';
        return "{\\shp{\\*\\shpinst" + position(r) + "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fLine}{\\sv 0}}"
               + "{\\sp{\\sn pib}{\\sv " + pict + "}}}}";
    }

    // The drawn logos as pictures, at 300 dots per inch.
    static QImage artwork(const LayoutItem& item)
    {
        LayoutPage single;
        LayoutItem moved = item;
        moved.rect.moveTopLeft(QPointF(0, 0));
        single.items.append(moved);
        const double dpm = 300 / 25.4;
        QImage image(qRound(item.rect.width() * dpm), qRound(item.rect.height() * dpm), QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(dpm * 1000));
        image.setDotsPerMeterY(qRound(dpm * 1000));
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PaintReportPage(painter, single);
        return image;
    }

    QStringList fonts;
    QList<QRgb> colours;
    int z = 0;
};

} // namespace

QByteArray ReportRtfBytes(const ReportLayout& layout, const ReportProgress& progress)
{
    return RtfWriter().document(layout, progress);
}

ReportExportResult WriteReportRtf(const ReportLayout& layout, const QString& path, const ReportProgress& progress)
{
    ReportExportResult result;
    PendingFile file(path);
    if (!file.create()) {
        result.error = file.error();
        return result;
    }
    const QByteArray bytes = ReportRtfBytes(layout, progress);
    if (!file.write(bytes) || !file.commit()) {
        result.error = file.error();
        return result;
    }
    result.ok = true;
    result.files = {path};
    return result;
}
