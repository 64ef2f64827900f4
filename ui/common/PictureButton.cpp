#include "ui/common/PictureButton.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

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
    // After whatever the click does (a dialog opened or closed by it has no leave event
    // for the button), the colour follows the pointer again.
    connect(this, &QToolButton::clicked, this, [this] { QTimer::singleShot(0, this, &PictureButton::followPointer); });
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

void PictureButton::showEvent(QShowEvent* event)
{
    followPointer();
    QToolButton::showEvent(event);
}

void PictureButton::hideEvent(QHideEvent* event)
{
    // A button hidden under the pointer (its dialog closed by it) gets no leave event:
    // it would come back orange at the next showing.
    setColour(NormalColour);
    QToolButton::hideEvent(event);
}

void PictureButton::followPointer()
{
    bool over = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window())
        over = false;
    const QColor wanted = over ? HoverColour : NormalColour;
    if (wanted != current)
        setColour(wanted);
}
