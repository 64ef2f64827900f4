/*
 * FillPanel builds a frame with an optional bold caption above a body layout that callers fill,
 * and paints its own two-colour background. setFill stores the colours and schedules a repaint,
 * and paintEvent draws them as a top-to-bottom gradient before the frame's own painting.
 * MakeTitleBar returns a fixed-height label with its own gradient style.
 */
#include "ui/common/Panels.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

FillPanel::FillPanel(const QString& name, const QString& caption, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    // A captioned panel gets a 2-pixel top margin instead of 6, so the caption sits close to the
    // top edge.
    layout->setContentsMargins(6, caption.isEmpty() ? 6 : 2, 6, 6);
    layout->setSpacing(4);
    if (!caption.isEmpty()) {
        captionLabel = new QLabel(caption, this);
        captionLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #2b4b60; background: transparent;"));
        layout->addWidget(captionLabel);
    }
    bodyLayout = new QVBoxLayout;
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(4);
    // Stretch 1 gives the body all extra height, so the caption keeps its natural height.
    layout->addLayout(bodyLayout, 1);
}

void FillPanel::setFill(const QColor& f, const QColor& t)
{
    from = f;
    to = t;
    update();
}

void FillPanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The gradient runs over the widget's height, `from` at the top and `to` at the bottom; two
    // equal colours give a plain fill.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(g);
    p.setPen(QColor(150, 160, 170));
    // The half-pixel inset keeps the antialiased 1-pixel border inside the widget instead of
    // clipped at its edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    QFrame::paintEvent(event);
}

QWidget* MakeTitleBar(const QString& text, QWidget* parent)
{
    auto* bar = new QLabel(text, parent);
    bar->setFixedHeight(30);
    bar->setIndent(10);
    bar->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3e6c8c, stop:1 #24506e);"
                                      " color: white; font-weight: bold; font-size: 14px;"));
    return bar;
}
