/*
 * Shows a fixed 482x307 frameless, always-on-top splash window centred on the primary screen while
 * the program starts. Start-up reports each step through setCaption and advances a 0-to-7 progress
 * bar with setProgress; the getters read those values back. paintEvent draws the whole background,
 * banner, title and emblems; only the caption and bar are child widgets. A close from the window
 * system emits closedByUser.
 */
#include "ui/splash/SplashWindow.h"

#include "ui/common/Artwork.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(482, 307);
    // The window is opaque, and paintEvent fills every pixel.
    setAttribute(Qt::WA_TranslucentBackground, false);

    stepLabel = new QLabel(QStringLiteral("Cargando aplicación"), this);
    stepLabel->setObjectName(QStringLiteral("AdvSmoothLabel1"));
    QFont f = stepLabel->font();
    f.setBold(true);
    f.setPointSize(10);
    stepLabel->setFont(f);
    stepLabel->setStyleSheet(QStringLiteral("color: #203040; background: transparent;"));
    stepLabel->setGeometry(15, 236, 453, 20);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("AdvSmoothProgressBar1"));
    // Start-up has seven steps. Per QProgressBar, a value outside 0..7 leaves the bar unchanged.
    progressBar->setRange(0, 7);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setGeometry(15, 262, 453, 25);
    progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #8a9aa8; border-radius: 4px; background: #eef2f5; }"
        "QProgressBar::chunk { border-radius: 3px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #6fb4e0, stop:1 #1f6fa8); }"));

    // Centres the window within the usable area of the primary screen; with no primary screen, the
    // window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::setCaption(const QString& caption)
{
    stepLabel->setText(caption);
}

void SplashWindow::setProgress(double position)
{
    // The fraction is truncated: 3.9 shows as 3.
    progressBar->setValue(int(position));
}

QString SplashWindow::caption() const { return stepLabel->text(); }
int SplashWindow::progress() const { return progressBar->value(); }
int SplashWindow::progressMaximum() const { return progressBar->maximum(); }

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Light gradient with a faint tiled pattern of water ripples.
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, QColor(255, 255, 255));
    back.setColorAt(1, QColor(226, 236, 242));
    // The ripple pattern is tiled over the gradient, so both layers cover the full window.
    p.fillRect(rect(), back);
    p.fillRect(rect(), QBrush(Artwork::ripplePattern()));

    // Banner: the title over a river valley.
    const QRect banner(0, 0, width(), 150);
    p.drawPixmap(banner, Artwork::banner(banner.size()));
    QFont title = font();
    title.setPointSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 90));
    // A shadow pass in translucent black is drawn 2 px right and down from the white title. Both
    // rectangles keep the same height, so the vertical centring is shifted by exactly 2 px.
    p.drawText(banner.adjusted(22, 12, 0, -40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HIDROVAL"));
    p.setPen(Qt::white);
    p.drawText(banner.adjusted(20, 10, 0, -42), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HIDROVAL"));
    QFont subtitle = font();
    subtitle.setPointSize(10);
    subtitle.setBold(true);
    p.setFont(subtitle);
    p.drawText(QRect(22, 100, width() - 30, 40), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Evaluación de la calidad ecológica de ríos altoandinos"));

    // Four emblems in two rows.
    const QStringList emblems = {QStringLiteral("IMEERA"), QStringLiteral("ABI"), QStringLiteral("Macroinvertebrados"),
                                 QStringLiteral("Ríos altoandinos")};
    QFont small = font();
    small.setPointSize(8);
    small.setBold(true);
    p.setFont(small);
    for (int i = 0; i < emblems.size(); ++i) {
        // Two columns 228 px apart and two rows 34 px apart: i=0 at (15,160), i=1 at (243,160),
        // i=2 at (15,194), i=3 at (243,194). Each 24 px icon sits 2 px inside its cell, and the
        // text starts 34 px in.
        const QRect r(15 + (i % 2) * 228, 160 + (i / 2) * 34, 222, 28);
        p.drawPixmap(r.topLeft() + QPoint(2, 2), Artwork::emblem(i, 24));
        p.setPen(QColor(40, 70, 90));
        p.drawText(r.adjusted(34, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, emblems[i]);
    }
    p.setPen(QColor(180, 190, 200));
    // Shrinking the rectangle by 1 keeps the 1 px outline inside the widget's right and bottom
    // edges.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    // The start-up only ever hides the splash; a close comes from the user.
    QWidget::closeEvent(event);
    emit closedByUser();
}
