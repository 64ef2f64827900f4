/*
 * Builds a frameless, always-on-top tool window shaped as a balloon whose small arrow points up
 * near its left edge. It holds a title, two lines of text and two buttons. balloonPath serves both
 * the mask set on each resize and the outline painted in paintEvent, so the visible shape and the
 * drawn border match. Each button closes the popup and then emits buttonClicked with its index in
 * the button list.
 */
#include "ui/main/FirstRunPopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int Arrow = 14;
}

FirstRunPopup::FirstRunPopup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AdvSmoothPopup1"));
    // The height adds Arrow for the triangle above the rounded body. The layout's top margin adds
    // it too, so the content starts below the triangle.
    setFixedSize(400, 250 + Arrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, Arrow + 8, 12, 8);
    auto* header = new QLabel(QStringLiteral("¿ Es su primera vez en HIDROVAL ?"), this);
    header->setFixedHeight(42);
    header->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1d4f73;"));
    layout->addWidget(header);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("PanelFirstTime"));
    auto* cl = new QVBoxLayout(content);
    for (const QString& text : {QStringLiteral("Para empezar, puede consultar el manual de uso en la pestaña de documentos. "),
                                QStringLiteral("Bienvenidos y gracias por utilizar esta aplicación.")}) {
        auto* l = new QLabel(text, content);
        l->setWordWrap(true);
        cl->addWidget(l);
    }
    layout->addWidget(content, 1);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    const QStringList buttons = {QStringLiteral("Abrir manual"), QStringLiteral("No volver a mostrar")};
    for (int i = 0; i < buttons.size(); ++i) {
        auto* b = new QPushButton(buttons[i], this);
        b->setObjectName(QStringLiteral("AdvSmoothPopup1Button%1").arg(i));
        // close runs before the emit, so a receiver finds the popup already closed.
        connect(b, &QPushButton::clicked, this, [this, i] {
            close();
            emit buttonClicked(i);
        });
        footer->addWidget(b);
    }
    layout->addLayout(footer);
}

namespace {

// The rounded body starts Arrow pixels down and is inset half a pixel on every side. The triangle
// runs from x 24 to 46 with its tip at x 34 touching the top. Its base sinks one pixel into the
// body, so the union leaves no gap between them.
QPainterPath balloonPath(int width, int height)
{
    QPainterPath balloon;
    balloon.addRoundedRect(QRectF(0.5, Arrow + 0.5, width - 1, height - Arrow - 1), 10, 10);
    QPainterPath arrow;
    arrow.moveTo(24, Arrow + 1);
    arrow.lineTo(34, 0.5);
    arrow.lineTo(46, Arrow + 1);
    return balloon.united(arrow);
}

} // namespace

void FirstRunPopup::resizeEvent(QResizeEvent* event)
{
    // The balloon's shape, without relying on a compositor for transparency.
    setMask(QRegion(balloonPath(width() + 1, height() + 1).toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

void FirstRunPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath balloon = balloonPath(width(), height());
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(225, 235, 242));
    p.setBrush(g);
    p.setPen(QPen(QColor(120, 140, 160), 1));
    p.drawPath(balloon);
    p.setPen(QColor(200, 210, 220));
    // Two separator lines. One sits at Arrow plus 50, under the header (8 of margin plus its 42 of
    // height). The other sits 45 pixels above the bottom, over the buttons.
    p.drawLine(QPointF(10, Arrow + 50), QPointF(width() - 10, Arrow + 50));
    p.drawLine(QPointF(10, height() - 45), QPointF(width() - 10, height() - 45));
}
