/*
 * Draws each toolbar icon as white 5-pixel round-capped line art on a transparent 64-pixel square
 * and wraps it in a QIcon, which the buttons show at 28 pixels. Only strokes are drawn, with no
 * fills, so every shape appears as an outline.
 */
#include "ui/report/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ToolbarIcons {

QIcon icon(Kind kind)
{
    constexpr int s = 64;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Print:
        p.drawRect(QRectF(18, 8, 28, 16));       // paper in
        p.drawRoundedRect(QRectF(8, 24, 48, 22), 4, 4);
        p.drawRect(QRectF(18, 38, 28, 18));      // paper out
        break;
    case Kind::Export: {
        // An open box with a gap at its top right, and an arrow leaving through that gap.
        p.drawPolyline(QPolygonF({QPointF(24, 14), QPointF(10, 14), QPointF(10, 54), QPointF(50, 54), QPointF(50, 40)}));
        p.drawLine(QPointF(26, 38), QPointF(54, 10));
        p.drawPolyline(QPolygonF({QPointF(36, 10), QPointF(54, 10), QPointF(54, 28)}));
        break;
    }
    case Kind::ZoomIn:
    case Kind::ZoomOut:
        // A lens with a handle and a minus bar; ZoomIn adds the vertical bar to make a plus.
        p.drawEllipse(QPointF(26, 26), 16, 16);
        p.drawLine(QPointF(38, 38), QPointF(56, 56));
        p.drawLine(QPointF(18, 26), QPointF(34, 26));
        if (kind == Kind::ZoomIn)
            p.drawLine(QPointF(26, 18), QPointF(26, 34));
        break;
    case Kind::Close:
        p.drawLine(QPointF(14, 14), QPointF(50, 50));
        p.drawLine(QPointF(50, 14), QPointF(14, 50));
        break;
    }
    // Painting ends before the pixmap is put into the icon.
    p.end();
    return QIcon(pm);
}

} // namespace ToolbarIcons
