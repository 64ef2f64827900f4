/*
 * Paints the program's pictures at run time into pixmaps with QPainter; each function stands alone
 * and shares no state. Coordinates are fractions of the requested size, so every drawing scales
 * with it: banner scales width and height separately, the others draw into a square of one side.
 * All but banner first fill with transparent, so only the drawn shapes cover what lies beneath;
 * banner's sky gradient covers its whole rectangle.
 */
#include "ui/common/Artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace Artwork {

QPixmap banner(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient, from the first colour at the top edge to the second at the bottom.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(40, 110, 160));
    sky.setColorAt(1, QColor(120, 180, 200));
    p.fillRect(pm.rect(), sky);
    const int w = size.width(), h = size.height();
    // Far and near ridges of the Andes.
    QPainterPath far;
    // For h = 200 the far ridge starts at y 124 and peaks at y 60, at 52% of the width; the path
    // closes along the bottom edge so the fill reaches it.
    far.moveTo(0, h * 0.62);
    far.lineTo(w * 0.18, h * 0.38);
    far.lineTo(w * 0.32, h * 0.55);
    far.lineTo(w * 0.52, h * 0.30);
    far.lineTo(w * 0.70, h * 0.52);
    far.lineTo(w * 0.85, h * 0.36);
    far.lineTo(w, h * 0.50);
    far.lineTo(w, h);
    far.lineTo(0, h);
    p.fillPath(far, QColor(70, 105, 120));
    // Painted after the far ridge, so it covers its lower part.
    QPainterPath near;
    near.moveTo(0, h * 0.80);
    near.cubicTo(w * 0.25, h * 0.62, w * 0.45, h * 0.85, w * 0.65, h * 0.70);
    near.cubicTo(w * 0.80, h * 0.62, w * 0.92, h * 0.72, w, h * 0.66);
    near.lineTo(w, h);
    near.lineTo(0, h);
    p.fillPath(near, QColor(62, 120, 70));
    // The river.
    QPainterPath river;
    // Two curves bound a band 11% of the width at the bottom edge, narrowing to 3% at 72% of the
    // height.
    river.moveTo(w * 0.55, h);
    river.cubicTo(w * 0.62, h * 0.88, w * 0.50, h * 0.80, w * 0.66, h * 0.72);
    river.lineTo(w * 0.69, h * 0.72);
    river.cubicTo(w * 0.56, h * 0.82, w * 0.70, h * 0.90, w * 0.66, h);
    p.fillPath(river, QColor(150, 210, 235));
    return pm;
}

QPixmap logo(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The focus sits up and to the left of centre, giving a lit look on the disc.
    QRadialGradient g(size * 0.35, size * 0.3, size * 0.8);
    g.setColorAt(0, QColor(90, 170, 220));
    g.setColorAt(1, QColor(20, 80, 130));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // Inset by one pixel so the antialiased rim is not clipped at the pixmap's edge.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    // A drop with a wave: water quality.
    QPainterPath drop;
    const double c = size / 2.0;
    // Two mirrored curves run from the tip at 16% of the size down to the bottom at 82% and back.
    drop.moveTo(c, size * 0.16);
    drop.cubicTo(size * 0.78, size * 0.50, size * 0.76, size * 0.80, c, size * 0.82);
    drop.cubicTo(size * 0.24, size * 0.80, size * 0.22, size * 0.50, c, size * 0.16);
    p.fillPath(drop, Qt::white);
    // The width never drops below one pixel; a 28-pixel logo gets a 2-pixel wave.
    QPen wave(QColor(30, 110, 160), std::max(1.0, size / 14.0));
    p.setPen(wave);
    QPainterPath w;
    w.moveTo(size * 0.32, size * 0.62);
    w.cubicTo(size * 0.42, size * 0.54, size * 0.52, size * 0.70, size * 0.68, size * 0.60);
    p.drawPath(w);
    return pm;
}

// A small chart: three quality bands, a rising and falling line with its points.
QPixmap historyIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QColor bands[] = {QColor(150, 215, 120), QColor(245, 225, 110), QColor(240, 140, 120)};
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(s * 0.12, s * (0.10 + 0.26 * i), s * 0.80, s * 0.26), bands[i]);
    p.setPen(QPen(QColor(70, 70, 70), std::max(1.0, s / 16.0)));
    p.drawLine(QPointF(s * 0.12, s * 0.08), QPointF(s * 0.12, s * 0.88));
    p.drawLine(QPointF(s * 0.12, s * 0.88), QPointF(s * 0.94, s * 0.88));
    const QPointF points[] = {{s * 0.22, s * 0.70}, {s * 0.44, s * 0.34}, {s * 0.64, s * 0.52}, {s * 0.84, s * 0.22}};
    p.setPen(QPen(QColor(20, 70, 130), std::max(1.0, s / 12.0)));
    p.drawPolyline(points, 4);
    p.setBrush(QColor(20, 70, 130));
    for (const QPointF& pt : points)
        p.drawEllipse(pt, s / 14.0, s / 14.0);
    return pm;
}

QPixmap emblem(int index, int size)
{
    // index % 4 picks both the colour and the glyph, so index 5 draws the same emblem as index 1.
    static const QColor colours[] = {QColor(0, 112, 192), QColor(0, 150, 80), QColor(230, 150, 20), QColor(160, 60, 140)};
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[index % 4]);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 4.0, size / 4.0);
    p.setPen(QPen(Qt::white, size / 10.0, Qt::SolidLine, Qt::RoundCap));
    const double s = size;
    switch (index % 4) {
    case 0: // bars of an index
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(s * (0.3 + i * 0.2), s * 0.78), QPointF(s * (0.3 + i * 0.2), s * (0.6 - i * 0.15)));
        break;
    case 1: // a tick
        p.drawLine(QPointF(s * 0.25, s * 0.55), QPointF(s * 0.42, s * 0.72));
        p.drawLine(QPointF(s * 0.42, s * 0.72), QPointF(s * 0.75, s * 0.3));
        break;
    case 2: // an insect larva
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(s * (0.28 + i * 0.15), s * 0.5), s * 0.07, s * 0.1);
        break;
    default: // a wave
        // Angles are in sixteenths of a degree: the first arc is the upper half of its ellipse,
        // the second the lower half of the next, together an S-shaped wave.
        p.drawArc(QRectF(s * 0.15, s * 0.35, s * 0.35, s * 0.3), 0, 180 * 16);
        p.drawArc(QRectF(s * 0.5, s * 0.35, s * 0.35, s * 0.3), 180 * 16, 180 * 16);
    }
    return pm;
}

QPixmap ripplePattern()
{
    // A 48-pixel tile: the arc at x -20 is the one at x 28 shifted left by 48, so its clipped
    // halves join up when the tile repeats.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // An alpha of 22 out of 255 keeps the arcs faint behind other content.
    p.setPen(QPen(QColor(120, 160, 190, 22), 1.2));
    p.drawArc(QRectF(4, 8, 40, 14), 0, 180 * 16);
    p.drawArc(QRectF(-20, 30, 40, 14), 0, 180 * 16);
    p.drawArc(QRectF(28, 30, 40, 14), 0, 180 * 16);
    return pm;
}

} // namespace Artwork
