/*
 * A fixed-width warning panel that paints its own yellow gradient and border behind a warning icon
 * and a word-wrapped rich-text label. showIn moves the frame into the widget that owns a given bar
 * layout, sets the text and brings it to the front. A timer started in the constructor calls tick
 * once a second; tick restores the 350-pixel width and hides the panel when the countdown, told
 * whether the panel is shown, says so.
 */
#include "ui/main/WarningPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTimer>

WarningPanel::WarningPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelWarning"));
    setFixedWidth(350);
    // Room for three lines: the longest hints wrap that far at this width.
    setMinimumHeight(54);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    icon->setGeometry(8, 8, 26, 26);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("PanelWarningText"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(40, 10, 300, 40);
    label->setStyleSheet(QStringLiteral("background: transparent; color: #402000; font-size: 8pt;"));
    // The panel starts hidden; only showIn shows it.
    hide();

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("TimerHideWarning"));
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &WarningPanel::tick);
    timer->start();
}

void WarningPanel::showIn(QBoxLayout* bar, const QString& html)
{
    // The panel is moved only when the bar belongs to another widget; showing it again in the same
    // bar just replaces the text.
    if (bar && parentWidget() != bar->parentWidget()) {
        if (QWidget* previous = parentWidget(); previous && previous->layout())
            previous->layout()->removeWidget(this);
        setParent(bar->parentWidget());
        // Left-aligned in the bar: after its buttons, before the stretch that ends it.
        int at = bar->count();
        // Example: two buttons followed by a stretch put the spacer at index 2, so the panel goes
        // to index 2; a bar with no spacer gets it appended.
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->itemAt(i)->spacerItem()) {
                at = i;
                break;
            }
        }
        bar->insertWidget(at, this);
    }
    label->setText(html);
    show();
    raise();
}

QString WarningPanel::text() const
{
    return label->text();
}

void WarningPanel::tick()
{
    if (width() != 350)
        setFixedWidth(350);
    if (hideCountdown.tick(!isHidden()))
        hide();
}

void WarningPanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(255, 255, 0));
    g.setColorAt(1, QColor(255, 255, 153));
    p.fillRect(rect(), g);
    p.setPen(QColor(200, 170, 0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The label is refitted to the panel's current size on every paint, keeping the 40-pixel
    // column for the icon.
    label->setGeometry(40, 10, width() - 46, height() - 14);
    QFrame::paintEvent(event);
}
