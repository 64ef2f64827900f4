#pragma once
#include "export/ExportProgress.h"

#include <QObject>
#include <QString>

class ExportJob;
class ExportProgressWindow;
class QDialog;

// Runs an export job for an export window, the same way for every export: the
// window and the program's keep answering while the job runs in its thread; a
// progress window comes up only when the export lasts more than a moment, and goes
// before run() returns, so that nothing of it can cover the outcome's message;
// "Detener", Escape or closing the progress ask the job to stop and the progress
// says so until the job has ended. Leaving the export window, or the program's
// window closing, stops the job too; the export window then closes once it has ended.
class ExportJobRunner : public QObject {
    Q_OBJECT
public:
    // rowsText: what the progress says while the rows are written.
    ExportJobRunner(QDialog& owner, const QString& rowsText);

    // Starts the job and returns once it has ended and its progress window is gone.
    void run(ExportJob& job);

    // True while a job runs (its progress window up or about to be).
    bool isRunning() const { return running != nullptr; }
    // The owner is being left while a job runs: the job is asked to stop, and true is
    // answered; the owner then closes as run() returns (see leaving()). False when no
    // job runs: the owner closes now.
    bool stopForLeaving();
    // Stops a running job and waits until it has ended, leaving no file; the owner
    // closes as run() returns. For the program's window closing under it.
    void stopAndWait();
    // True once the owner was left while its job ran: it shows nothing more and closes.
    bool leaving() const { return closing; }

    // Watches every job from its own thread (see ExportJob::setWorkerObserver).
    void setWorkerObserver(ExportProgress observer) { workerObserver = std::move(observer); }

private:
    QDialog& owner;
    QString rowsText;
    ExportProgress workerObserver;
    ExportJob* running = nullptr;
    ExportProgressWindow* runningProgress = nullptr;
    bool closing = false;
};
