/*
 * Paints the documentation's pictures into images and saves them: a document thumbnail, a web-page
 * thumbnail, a logo, a set of application icons and a round emblem, each returning the result of
 * the save. Every picture starts from a transparent canvas. The two thumbnails share the tinted
 * background, the grey text lines and the title block, and the document one adds a page motif
 * chosen by number. WriteAppIcons paints the logo once at 256 px and scales it down to each icon
 * size.
 */
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString kFontFamily = QStringLiteral("DejaVu Sans");

// Pixel sizes rather than point sizes, so text keeps its size whatever the image's resolution;
// fractions are rounded.
QFont font(qreal pixelSize, bool bold = false)
{
    QFont f(kFontFamily);
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    return f;
}

// Transparent, so the corners outside a rounded background stay see-through in the saved file.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Grey text lines of a page, from y down to bottom.
void textLines(QPainter& p, qreal left, qreal y, qreal width, qreal bottom, qreal step)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(205, 208, 214));
    int i = 0;
    // A 4 px bar is drawn at each step while it still fits above bottom, and every third bar is
    // cut to 62% width. From y 18 to 60 in steps of 10 this gives bars at 18, 28, 38 and 48, the
    // one at 38 short; 58 would end at 62 and is skipped.
    for (; y + 4 <= bottom; y += step, ++i)
        p.drawRoundedRect(QRectF(left, y, width * ((i % 3 == 2) ? 0.62 : 1.0), 4), 2, 2);
}

void drawMotif(QPainter& p, const QRectF& area, int motif)
{
    const qreal x = area.left();
    const qreal y = area.top();
    const qreal w = area.width();
    // Any motif value other than the three named ones draws the spreadsheet.
    switch (motif) {
    case ThumbnailMotif::Manual: {
        p.setBrush(QColor(40, 90, 160));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(x, y, w * 0.7, 9), 2, 2);
        textLines(p, x, y + 18, w, y + 60, 10);
        p.setBrush(QColor(40, 90, 160, 60));
        p.drawRoundedRect(QRectF(x, y + 66, w, 30), 3, 3);
        textLines(p, x, y + 104, w, area.bottom(), 10);
        break;
    }
    case ThumbnailMotif::Table: {
        const int rows = 9;
        // Rows are at most 11 px, shrinking so that all nine fit in a shorter area.
        const qreal rowHeight = qMin<qreal>(11.0, area.height() / rows);
        for (int r = 0; r < rows; ++r) {
            const QRectF row(x, y + r * rowHeight, w, rowHeight - 1);
            p.setPen(Qt::NoPen);
            p.setBrush(r == 0 ? QColor(30, 120, 90) : (r % 2 ? QColor(236, 244, 240) : QColor(250, 252, 251)));
            p.drawRect(row);
            if (r > 0) {
                p.setBrush(QColor(180, 190, 186));
                p.drawRect(QRectF(x + 3, row.top() + 3, w * 0.45, 4));
                p.setBrush(QColor(30, 120, 90));
                // Bar lengths vary with the row: row 1 gives (7 mod 4) + 1 = 4, so 0.32 of the
                // width; row 2 gives 3, so 0.24.
                p.drawRect(QRectF(x + w * 0.62, row.top() + 3, w * 0.08 * (1 + (r * 7) % 4), 4));
            }
        }
        break;
    }
    case ThumbnailMotif::Classes: {
        // The same five colours as ClassScalePicture's bands.
        const QColor bands[] = {QColor(166, 202, 240), QColor(128, 255, 0), QColor(255, 255, 0),
                                QColor(255, 128, 0), QColor(255, 0, 0)};
        const qreal band = 14;
        const qreal sx = x + 8; // room at the left for the marker's head
        for (int k = 0; k < 5; ++k) {
            p.setPen(Qt::NoPen);
            p.setBrush(bands[k]);
            p.drawRect(QRectF(sx, y + k * band, 22, band));
        }
        p.setBrush(Qt::black);
        // A bar and a round head at the left mark a level inside the second band, which runs from
        // 14 to 28.
        p.drawRect(QRectF(sx - 4, y + 22, 30, 2));
        p.drawEllipse(QRectF(sx - 8, y + 19, 10, 8));
        p.setPen(QColor(60, 60, 60));
        p.setFont(font(18, true));
        p.drawText(QRectF(sx + 28, y, w - 36, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Σ ABI"));
        p.setFont(font(13));
        p.drawText(QRectF(sx + 28, y + 34, w - 36, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("H' · J · S"));
        textLines(p, x, y + 84, w, area.bottom(), 10);
        break;
    }
    default: { // spreadsheet
        const int cols = 3;
        const int rows = 7;
        const qreal cw = w / cols;
        const qreal rh = 12;
        p.setPen(QPen(QColor(150, 170, 150), 1));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                p.setBrush(r == 0 ? QColor(200, 230, 200) : Qt::white);
                p.drawRect(QRectF(x + c * cw, y + r * rh, cw, rh));
                if (r > 0) {
                    // The fill bar needs no pen, and restoring brings back the grid pen for the
                    // next cell.
                    p.save();
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(170, 175, 180));
                    p.drawRect(QRectF(x + c * cw + 3, y + r * rh + 4, cw * (c == 0 ? 0.7 : 0.35), 4));
                    p.restore();
                }
            }
        // An arrow from the sheet down to the program.
        const qreal ay = y + rows * rh + 8;
        // The arrow starts 8 px below the grid, which is 7 rows of 12 px, so at y + 92.
        p.setPen(QPen(QColor(230, 120, 40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + w / 2, ay), QPointF(x + w / 2, ay + 22));
        p.setBrush(QColor(230, 120, 40));
        p.setPen(Qt::NoPen);
        QPolygonF head;
        head << QPointF(x + w / 2 - 9, ay + 18) << QPointF(x + w / 2 + 9, ay + 18) << QPointF(x + w / 2, ay + 30);
        p.drawPolygon(head);
        break;
    }
    }
}

// The title block at the right of a thumbnail.
void drawTitle(QPainter& p, const QRectF& area, const QString& title, const QString& subtitle, const QColor& accent)
{
    // The subtitle, in capitals and the accent colour, fills a 20 px line; the title wraps in the
    // space below it.
    p.setPen(accent);
    p.setFont(font(13, true));
    p.drawText(QRectF(area.left(), area.top(), area.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
               subtitle.toUpper());
    p.setPen(QColor(35, 40, 48));
    p.setFont(font(24, true));
    p.drawText(QRectF(area.left(), area.top() + 24, area.width(), area.height() - 24),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
}

void drawBackground(QPainter& p, const QSize& size, const QColor& tint)
{
    QLinearGradient fill(0, 0, 0, size.height());
    // A pale wash of the accent colour: a quarter of it over white.
    const QColor pale((tint.red() + 3 * 255) / 4, (tint.green() + 3 * 255) / 4, (tint.blue() + 3 * 255) / 4);
    fill.setColorAt(0, QColor(252, 252, 253));
    fill.setColorAt(1, pale);
    p.setPen(QPen(QColor(200, 204, 210), 2));
    p.setBrush(fill);
    // Inset by 1 px so the 2 px outline is not cut at the image's edge.
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 14, 14);
}

void drawMountains(QPainter& p, const QRectF& box)
{
    const qreal x = box.left();
    const qreal y = box.top();
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath back;
    back.moveTo(x, y + h * 0.72);
    back.lineTo(x + w * 0.30, y + h * 0.30);
    back.lineTo(x + w * 0.45, y + h * 0.46);
    back.lineTo(x + w * 0.66, y + h * 0.20);
    back.lineTo(x + w, y + h * 0.66);
    back.lineTo(x + w, y + h);
    back.lineTo(x, y + h);
    back.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 90));
    p.drawPath(back);
    // Snow caps.
    p.setBrush(Qt::white);
    QPolygonF snow1;
    // Each snow cap begins at its peak's vertex in the range's outline, so the caps sit on the
    // summits.
    snow1 << QPointF(x + w * 0.30, y + h * 0.30) << QPointF(x + w * 0.355, y + h * 0.365)
          << QPointF(x + w * 0.31, y + h * 0.35) << QPointF(x + w * 0.265, y + h * 0.37);
    p.drawPolygon(snow1);
    QPolygonF snow2;
    snow2 << QPointF(x + w * 0.66, y + h * 0.20) << QPointF(x + w * 0.73, y + h * 0.285)
          << QPointF(x + w * 0.67, y + h * 0.26) << QPointF(x + w * 0.61, y + h * 0.29);
    p.drawPolygon(snow2);
    // The river winding down.
    QPainterPath river;
    river.moveTo(x + w * 0.58, y + h * 0.40);
    river.cubicTo(QPointF(x + w * 0.40, y + h * 0.60), QPointF(x + w * 0.80, y + h * 0.70),
                  QPointF(x + w * 0.45, y + h));
    p.setBrush(Qt::NoBrush);
    // The river is stroked, not filled, with a width of 7% of the box's height.
    p.setPen(QPen(QColor(120, 200, 255), h * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(river);
}

void drawMayfly(QPainter& p, const QPointF& at, qreal scale, const QColor& colour)
{
    // Drawn in its own coordinates around the origin; the save and restore give back the caller's
    // transform, pen and brush.
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(colour);
    // Body: head, thorax, curved abdomen.
    p.drawEllipse(QRectF(-4, -30, 8, 8));
    p.drawEllipse(QRectF(-5, -23, 10, 16));
    QPainterPath abdomen;
    abdomen.moveTo(-3, -8);
    abdomen.cubicTo(QPointF(-4, 10), QPointF(2, 22), QPointF(10, 28));
    abdomen.lineTo(12, 26);
    abdomen.cubicTo(QPointF(5, 18), QPointF(3, 8), QPointF(3, -8));
    abdomen.closeSubpath();
    p.drawPath(abdomen);
    // Three tail filaments.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(11, 27), QPointF(30, 44));
    p.drawLine(QPointF(11, 27), QPointF(22, 50));
    p.drawLine(QPointF(11, 27), QPointF(34, 36));
    // Legs.
    for (int side : {-1, 1}) {
        p.drawLine(QPointF(0, -18), QPointF(side * 14, -24));
        p.drawLine(QPointF(0, -14), QPointF(side * 16, -10));
        p.drawLine(QPointF(0, -10), QPointF(side * 13, 2));
    }
    // Antennae.
    p.drawLine(QPointF(-1, -30), QPointF(-6, -38));
    p.drawLine(QPointF(1, -30), QPointF(6, -38));
    // Gills along the abdomen.
    p.setBrush(colour.lighter(150));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.drawEllipse(QRectF(-10, -4 + i * 7, 7, 5));
        p.drawEllipse(QRectF(4 + i * 0.8, -4 + i * 7, 7, 5));
    }
    p.restore();
}
} // namespace

bool WriteDocumentThumbnail(const QString& path, const QString& title, const QString& subtitle, int motif)
{
    const QSize size(340, 220);
    QImage image = canvas(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor accents[] = {QColor(40, 90, 160), QColor(30, 120, 90), QColor(150, 70, 140), QColor(200, 100, 30)};
    // The accent index is clamped to 0 to 3 so any motif number picks a colour, while the raw
    // value still goes to drawMotif.
    const QColor accent = accents[qBound(0, motif, 3)];
    drawBackground(p, size, accent);

    // The page, with a folded corner and its "PDF" tag.
    const QRectF page(22, 18, 128, 184);
    QPainterPath sheet;
    sheet.moveTo(page.topLeft());
    sheet.lineTo(page.right() - 22, page.top());
    sheet.lineTo(page.right(), page.top() + 22);
    sheet.lineTo(page.bottomRight());
    sheet.lineTo(page.bottomLeft());
    sheet.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The shadow is the same outline moved 3 px right and 4 px down in translucent black, painted
    // first so the page covers it.
    p.drawPath(sheet.translated(3, 4));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(190, 195, 200), 1));
    p.drawPath(sheet);
    QPolygonF fold;
    fold << QPointF(page.right() - 22, page.top()) << QPointF(page.right() - 22, page.top() + 22)
         << QPointF(page.right(), page.top() + 22);
    p.setBrush(QColor(225, 228, 232));
    p.drawPolygon(fold);
    // The motif area starts 32 px down, below the folded corner and the tag.
    drawMotif(p, QRectF(page.left() + 12, page.top() + 32, page.width() - 24, page.height() - 44), motif);

    // The tag sticks out 8 px past the page's left edge.
    const QRectF tag(page.left() - 8, page.top() + 10, 46, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(tag, 4, 4);
    p.setPen(Qt::white);
    p.setFont(font(12, true));
    p.drawText(tag, Qt::AlignCenter, QStringLiteral("PDF"));

    drawTitle(p, QRectF(166, 34, 160, 160), title, subtitle, accent);
    p.end();
    return image.save(path);
}

bool WriteWebThumbnail(const QString& path, const QString& title, const QString& subtitle, bool insect)
{
    const QSize size(340, 220);
    QImage image = canvas(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor accent = insect ? QColor(30, 120, 90) : QColor(40, 90, 160);
    drawBackground(p, size, accent);

    // A browser window: title bar with its three dots, address bar, page.
    const QRectF frame(18, 16, 150, 188);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(frame.translated(3, 4), 8, 8);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(180, 186, 194), 1));
    p.drawRoundedRect(frame, 8, 8);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(frame.left(), frame.top(), frame.width(), 30), 8, 8);
    bar.addRect(QRectF(frame.left(), frame.top() + 16, frame.width(), 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(222, 226, 232));
    // A rounded rectangle plus a square-cornered one over its lower half gives a bar rounded only
    // on top; simplified merges them into one outline.
    p.drawPath(bar.simplified());
    const QColor dots[] = {QColor(240, 96, 90), QColor(245, 190, 60), QColor(90, 195, 90)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QRectF(frame.left() + 9 + i * 13, frame.top() + 10, 9, 9));
    }
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(frame.left() + 52, frame.top() + 8, frame.width() - 60, 14), 7, 7);
    p.setPen(accent);
    p.setFont(font(9, true));
    p.drawText(QRectF(frame.left() + 58, frame.top() + 8, frame.width() - 70, 14), Qt::AlignLeft | Qt::AlignVCenter,
               insect ? QStringLiteral("scielo / clave") : QStringLiteral("doi.org / 10.…"));

    const QRectF body(frame.left() + 12, frame.top() + 40, frame.width() - 24, frame.height() - 52);
    if (insect) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 245, 240));
        p.drawRoundedRect(QRectF(body.left(), body.top(), body.width(), 96), 6, 6);
        drawMayfly(p, QPointF(body.left() + body.width() / 2 - 8, body.top() + 48), 1.25, QColor(60, 80, 70));
        textLines(p, body.left(), body.top() + 106, body.width(), body.bottom(), 10);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(body.left(), body.top(), body.width() * 0.85, 8), 2, 2);
        p.drawRoundedRect(QRectF(body.left(), body.top() + 12, body.width() * 0.55, 8), 2, 2);
        p.setBrush(QColor(150, 155, 162));
        p.drawRoundedRect(QRectF(body.left(), body.top() + 28, body.width() * 0.7, 4), 2, 2);
        // Two columns of text and a small chart, as on an article's first page.
        const qreal half = (body.width() - 8) / 2;
        textLines(p, body.left(), body.top() + 42, half, body.bottom(), 9);
        // The right column stops 78 px down to leave room for the chart under it.
        textLines(p, body.left() + half + 8, body.top() + 42, half, body.top() + 78, 9);
        p.setBrush(accent.lighter(160));
        for (int i = 0; i < 5; ++i) {
            // Heights of 12 plus (i · 11 mod 30) give 12, 23, 34, 15 and 26 px, each bar standing
            // on the body's bottom.
            const qreal h = 12 + (i * 11) % 30;
            p.drawRect(QRectF(body.left() + half + 10 + i * 12, body.bottom() - h, 8, h));
        }
    }
    drawTitle(p, QRectF(184, 34, 146, 160), title, subtitle, accent);
    p.end();
    return image.save(path);
}

bool WriteLogo(const QString& path)
{
    const int s = 256;
    QImage image = canvas(s, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(8, 8, s - 16, s - 16), 48, 48);
    QLinearGradient sky(0, 0, 0, s);
    sky.setColorAt(0, QColor(70, 150, 220));
    sky.setColorAt(0.6, QColor(150, 205, 240));
    sky.setColorAt(1, QColor(220, 240, 250));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawPath(badge);
    // Clipping to the badge keeps the mountains inside its rounded corners; it is switched off
    // before the outline so the stroke is drawn whole.
    p.setClipPath(badge);
    drawMountains(p, QRectF(8, 40, s - 16, s - 48));
    p.setClipping(false);
    p.setPen(QPen(QColor(30, 60, 100), 6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(badge);
    p.end();
    return image.save(path);
}

bool WriteAppIcons(const QString& themeFolder, const QString& name)
{
    const QString full = QDir(themeFolder).filePath(QStringLiteral("logo-full.png"));
    // The logo is written to a file in the theme folder and read back, then that file is removed.
    if (!QDir().mkpath(themeFolder) || !WriteLogo(full))
        return false;
    const QImage logo(full);
    QFile::remove(full);
    // The result is false at the first folder or file that fails, and the sizes written before it
    // are left in place.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(themeFolder).arg(size);
        // The 256 px size uses the logo as it is; smaller ones are smooth downscales, saved as
        // <themeFolder>/<N>x<N>/apps/<name>.png.
        const QImage icon = size == logo.width() ? logo
                                                 : logo.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !icon.save(QStringLiteral("%1/%2.png").arg(folder, name)))
            return false;
    }
    return true;
}

bool WriteEmblem(const QString& path, const QString& text, int red, int green, int blue)
{
    const int s = 160;
    QImage image = canvas(s, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor colour(red, green, blue);
    p.setPen(QPen(colour.darker(140), 5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 6, s - 12, s - 12));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(18, 18, s - 36, s - 36));
    // A wave across the lower part, the water of the river.
    QPainterPath wave;
    wave.moveTo(30, 108);
    wave.cubicTo(QPointF(55, 92), QPointF(75, 124), QPointF(100, 108));
    wave.cubicTo(QPointF(115, 98), QPointF(125, 104), QPointF(132, 108));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
    p.setPen(Qt::white);
    // Text longer than four characters gets 23 px instead of 40 so that it fits in the circle.
    p.setFont(font(text.size() > 4 ? 23 : 40, true));
    // The text sits in the band from y 30 to 94, above the wave.
    p.drawText(QRectF(18, 30, s - 36, 64), Qt::AlignCenter, text);
    p.end();
    return image.save(path);
}
