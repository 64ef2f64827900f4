/*
 * Carries out the screen steps of compaction at close for the CompactionScreen interface: hiding
 * the main window, showing and removing a standalone frameless progress window, and a modal
 * warning on failure. The progress window is held through a QPointer, so deleting it in
 * hideCompactionProgress leaves the pointer null and the destructor's delete then does nothing.
 */
#include "ui/closing/CompactionView.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

CompactionView::CompactionView(QWidget* mainWindow) : mainWindow(mainWindow) {}

CompactionView::~CompactionView()
{
    delete progress;
}

void CompactionView::hideMainWindow()
{
    mainWindow->hide();
}

void CompactionView::showCompactionProgress(const QString& text)
{
    // A window of its own: the main window is hidden by now.
    progress = new QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    progress->setObjectName(QStringLiteral("CompactionProgress"));
    progress->setWindowTitle(QStringLiteral("HIDROVAL"));
    progress->setStyleSheet(QStringLiteral("#CompactionProgress { background: white; border: 1px solid #808080; }"));
    auto* layout = new QVBoxLayout(progress);
    layout->setContentsMargins(24, 18, 24, 18);
    auto* label = new QLabel(text, progress);
    label->setObjectName(QStringLiteral("CompactionText"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    layout->addWidget(label);
    auto* bar = new QProgressBar(progress);
    bar->setRange(0, 0); // how long it takes is not known
    bar->setTextVisible(false);
    bar->setFixedWidth(280);
    layout->addWidget(bar);
    // The window is sized before centring so that rect() holds its final size; without a screen it
    // stays where it was created.
    progress->adjustSize();
    if (const QScreen* screen = mainWindow->screen())
        progress->move(screen->availableGeometry().center() - progress->rect().center());
    progress->show();
    // repaint draws the window immediately instead of waiting for the event loop's next paint
    // pass.
    progress->repaint();
}

void CompactionView::hideCompactionProgress()
{
    delete progress;
}

void CompactionView::showCompactionFailed(const QString& message, const QString& title)
{
    // exec blocks until the user presses Ok.
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("CompactionFailed"));
    box.exec();
}
