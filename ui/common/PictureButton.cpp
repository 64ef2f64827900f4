#include "ui/common/PictureButton.h"

const QColor PictureButton::HoverColour(250, 140, 100);
const QColor PictureButton::NormalColour(128, 128, 128);
const QString PictureButton::DefaultFace = QStringLiteral("border-radius: 4px; padding: 4px 8px; font-weight: bold;");

PictureButton::PictureButton(const QString& name, const QString& hint, QWidget* parent) : QToolButton(parent)
{
    setObjectName(name);
    setToolTip(hint);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setColour(NormalColour);
}

void PictureButton::setColour(const QColor& colour)
{
    current = colour;
    setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border: none; %2 }").arg(colour.name(), face));
}

void PictureButton::setFace(const QString& declarations)
{
    face = declarations;
    setColour(current);
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    setColour(HoverColour);
    QToolButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    setColour(NormalColour);
    QToolButton::leaveEvent(event);
}
