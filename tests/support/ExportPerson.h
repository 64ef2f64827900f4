#pragma once
// For window tests: a person at an export window (results, GBIF, GIS), acting only
// through what is on the screen (mouse clicks on the modal window that is up), the way
// the program is used. A click on a window that another modal window covers does nothing, as for the
// person: a progress window left over a message is seen as a hang, not answered.
#include "ui/export/ExportJobRunner.h"
#include "ui/export/ExportProgressWindow.h"
#include "ui/export/ResultsExportDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class ExportPerson {
public:
    QString path;
    // Once the progress window is up: click "Detener" (else just watch it).
    bool stopOnProgress = false;
    // Called once when the progress window is first seen up.
    std::function<void()> onProgressShown;
    // Called once when a message is first seen up (a signal to the program, say).
    std::function<void()> onMessageShown;
    // Called with the export window when it is first seen up, before anything is typed.
    std::function<void(ResultsExportDialog&)> onExportWindow;
    // Watches the export from its thread, whichever the export window.
    ExportProgress workerObserver;

    QStringList messages;
    bool progressSeen = false;
    bool progressOverMessage = false; // a progress window up while a message was
    bool gaveUp = false;              // nothing answered for the whole time allowed

    ExportPerson()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { tick(); });
        poll.start(10);
        limit = QDeadlineTimer(60000);
    }
    void stop() { poll.stop(); }

    static ExportProgressWindow* visibleProgress()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ExportProgressWindow*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }

private:
    // The click comes from the event loop, not from this watch's timer: a click that
    // opens a modal window would otherwise hold the timer in its slot, and nothing
    // would be watched until that window went.
    static void click(QAbstractButton* button)
    {
        if (!button || !button->isVisible() || !button->isEnabled())
            return;
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    void tick()
    {
        if (limit.hasExpired()) {
            // Leaves every modal window as the program would not, so that the test
            // ends and reports the hang.
            gaveUp = true;
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(QDialog::Rejected);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        ExportProgressWindow* progress = visibleProgress();
        if (progress && !progressSeen) {
            progressSeen = true;
            if (onProgressShown)
                onProgressShown();
        }
        if (progress && !messages.isEmpty())
            progressOverMessage = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box != lastBox) {
                lastBox = box;
                messages << box->text();
                shownSince.start();
                if (onMessageShown)
                    onMessageShown();
                return;
            }
            // Reads the message a moment, long enough for anything late to come over it.
            if (shownSince.elapsed() > 800)
                click(box->button(QMessageBox::Ok));
            return;
        }
        if (progress) {
            if (stopOnProgress && progress->stopButton()->isEnabled() && !stopped) {
                stopped = true;
                click(progress->stopButton());
            }
            return;
        }
        // An export window: its file, its "Exportar" and the button that leaves it.
        auto* dialog = qobject_cast<QDialog*>(modal);
        ExportJobRunner* runner = dialog ? dialog->findChild<ExportJobRunner*>() : nullptr;
        if (!runner)
            return;
        auto* exportButton = dialog->findChild<QPushButton*>(QStringLiteral("exportButton"));
        if (!exportClicked) {
            exportClicked = true;
            if (workerObserver)
                runner->setWorkerObserver(workerObserver);
            if (auto* results = qobject_cast<ResultsExportDialog*>(dialog); results && onExportWindow)
                onExportWindow(*results);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileEdit"))->setText(path);
            click(exportButton);
        } else if (exportButton && exportButton->isEnabled()) {
            // Back at the window after a stop or a failure: leaves it.
            for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::RejectRole)
                        click(b);
        }
    }

    QTimer poll;
    QDeadlineTimer limit;
    QPointer<QMessageBox> lastBox;
    QElapsedTimer shownSince;
    bool exportClicked = false;
    bool stopped = false;
};
