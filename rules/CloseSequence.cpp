/*
 * Runs the compaction at close: CompactDatabase closes the data and hands the file to a runner, by
 * default CompactInBackground, which keeps events flowing while a worker thread compacts.
 */
#include "rules/CloseSequence.h"

#include "rules/MainData.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <memory>

CompactionResult CompactInBackground(const QString& database, const CompactionFault& fault)
{
    CompactionResult result;
    std::unique_ptr<QThread> worker(QThread::create([&] { result = CompactDatabaseFile(database, fault); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // The loop is skipped when the worker has already finished.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Joins the thread before result, written by the lambda, is read, and before unique_ptr
    // destroys the QThread.
    worker->wait();
    return result;
}

void CompactDatabase(MainData& data, const AppSettings& settings, CompactionScreen& screen, const CompactionRunner& run)
{
    if (settings.CompactDB == 0)
        return;
    screen.hideMainWindow();
    // The copy is written by a connection of its own once this program's work is done.
    data.closeTables();
    data.connection.close();
    const std::optional<QString> database = CompactionTarget(settings.ConnectionString);
    // By here the tables and connection are closed and the window hidden, so an early return
    // leaves them that way.
    if (!database || !QFileInfo(*database).isFile())
        return;
    screen.showCompactionProgress(CompactionProgressText);
    const CompactionResult result = run(*database);
    screen.hideCompactionProgress();
    if (result.outcome == CompactionResult::Failed)
        screen.showCompactionFailed(CompactionFailureText(result), CompactionFailedTitle);
}
