#include "ui/export/ExportJobRunner.h"

#include "export/ExportJob.h"
#include "ui/export/ExportProgressWindow.h"

#include <QDialog>
#include <QEventLoop>

namespace {

// A short export ends without its progress ever showing.
constexpr int ProgressDelayMs = 400;

} // namespace

ExportJobRunner::ExportJobRunner(QDialog& owner, const QString& rowsText)
    : QObject(&owner), owner(owner), rowsText(rowsText)
{
    setObjectName(QStringLiteral("exportJobRunner"));
}

void ExportJobRunner::run(ExportJob& job)
{
    job.setWorkerObserver(workerObserver);
    ExportProgressWindow progress(&owner, rowsText);
    progress.setWindowTitle(owner.windowTitle());
    connect(&job, &ExportJob::progressed, &progress, [&progress](qint64 done, qint64 total, bool saving) {
        if (saving)
            progress.showSaving();
        else
            progress.showRows(done, total);
    });
    // The progress stays, saying so, until the export has ended (while the files are
    // being completed, once they are).
    connect(&progress, &ExportProgressWindow::stopRequested, &job, [&job, &progress] {
        job.stop();
        progress.showStopping();
    });
    QEventLoop loop;
    connect(&job, &ExportJob::finished, &loop, &QEventLoop::quit);
    running = &job;
    runningProgress = &progress;
    job.start();
    progress.showAfter(ProgressDelayMs);
    loop.exec();
    running = nullptr;
    runningProgress = nullptr;
    job.wait();
    // Whatever follows (the outcome, another try) is never covered by the progress.
    progress.finish();
}

bool ExportJobRunner::stopForLeaving()
{
    if (!running)
        return false;
    closing = true;
    running->stop();
    if (runningProgress)
        runningProgress->showStopping();
    return true;
}

void ExportJobRunner::stopAndWait()
{
    if (!running)
        return;
    closing = true;
    running->stop();
    // Until the rows stop, or the files are complete and discarded; the owner then
    // closes as run() returns.
    running->wait();
}
