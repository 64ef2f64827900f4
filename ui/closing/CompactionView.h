#pragma once
#include "rules/CloseSequence.h"

#include <QPointer>

class QWidget;

// The window's side of the compaction at close: the main window hidden, a small window
// saying what is happening while it works, the failure message.
class CompactionView : public CompactionScreen {
public:
    explicit CompactionView(QWidget* mainWindow);
    ~CompactionView() override;

    void hideMainWindow() override;
    void showCompactionProgress(const QString& text) override;
    void hideCompactionProgress() override;
    void showCompactionFailed(const QString& message, const QString& title) override;

private:
    QWidget* mainWindow;
    QPointer<QWidget> progress;
};
