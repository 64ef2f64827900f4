/*
 * Draws the program's artwork as vector shapes into a given rectangle. PaintReportArtwork saves
 * the painter, turns on antialiasing and picks the drawing by name, then restores the painter. An
 * unknown name draws nothing. The "logo" is a drop disc as tall as the rectangle with bold text
 * beside it; the "emblem" is a rounded badge with centred text.
 */
#include "report/ReportArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The drop with a wave on a blue disc, as in the main window's header.
void paintDrop(QPainter& p, const QRectF& r)
{
    const double s = std::min(r.width(), r.height());
    // The disc is a square of the shorter side, kept at the left and centred vertically: a 30×10
    // rectangle gives a 10×10 disc at its left edge.
    const QRectF disc(r.left(), r.top() + (r.height() - s) / 2, s, s);
    QRadialGradient g(disc.left() + s * 0.35, disc.top() + s * 0.3, s * 0.8);
    g.setColorAt(0, QColor(90, 170, 220));
    g.setColorAt(1, QColor(20, 80, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(disc);
    // Maps fractions of the disc to points. The drop runs from 0.16 to 0.82 of its height, as two
    // mirrored curves meeting at its tip.
    auto at = [&](double x, double y) { return QPointF(disc.left() + s * x, disc.top() + s * y); };
    QPainterPath drop;
    drop.moveTo(at(0.5, 0.16));
    drop.cubicTo(at(0.78, 0.50), at(0.76, 0.80), at(0.5, 0.82));
    drop.cubicTo(at(0.24, 0.80), at(0.22, 0.50), at(0.5, 0.16));
    p.fillPath(drop, Qt::white);
    QPainterPath wave;
    wave.moveTo(at(0.32, 0.62));
    wave.cubicTo(at(0.42, 0.54), at(0.52, 0.70), at(0.68, 0.60));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 110, 160), s / 14.0));
    p.drawPath(wave);
}

void paintLogo(QPainter& p, const QRectF& r)
{
    paintDrop(p, QRectF(r.left(), r.top(), r.height(), r.height()));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The text is 62% of the rectangle's height in device units, converted to points by the
    // device's dpi. At 1200 dpi, a height of 100 units gives 100 × 0.62 × 72 / 1200 = 3.72 points,
    // which is 62 units.
    font.setPointSizeF(r.height() * 0.62 * 72.0 / p.device()->logicalDpiY());
    p.setFont(font);
    p.setPen(QColor(29, 79, 115));
    // The text starts 1.15 heights from the left: past the square disc (one height) and a gap of
    // 0.15.
    p.drawText(QRectF(r.left() + r.height() * 1.15, r.top(), r.width() - r.height() * 1.15, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HIDROVAL"));
}

void paintEmblem(QPainter& p, const QRectF& r)
{
    // The corner radius is a quarter of the height and the border pen is 5% of it, so the badge
    // keeps its shape at any size.
    const double radius = r.height() * 0.25;
    p.setPen(QPen(QColor(30, 60, 100), r.height() * 0.05));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(70, 150, 220));
    sky.setColorAt(1, QColor(190, 225, 245));
    p.setBrush(sky);
    p.drawRoundedRect(r, radius, radius);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSizeF(r.height() * 0.38 * 72.0 / p.device()->logicalDpiY());
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("IMEERA"));
}

} // namespace

void PaintReportArtwork(QPainter& painter, const QString& name, const QRectF& rect)
{
    // Saving and restoring keeps this pen, brush, font and antialiasing from leaking into the rest
    // of the page.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("logo"))
        paintLogo(painter, rect);
    else if (name == QLatin1String("emblem"))
        paintEmblem(painter, rect);
    painter.restore();
}
