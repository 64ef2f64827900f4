#pragma once
#include "export/ResultsExport.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// ExportResults run in a thread of its own, so that the window that asked for it
// keeps answering while a large database is written (the last step of a workbook,
// its compression, reports no progress and may take many seconds).
//
// The thread reads the database through a read-only connection of its own to the
// same file: a connection belongs to the thread that opened it. Whatever the
// program's connection has still to store must be stored before start().
class ResultsExportJob : public QObject {
    Q_OBJECT
public:
    ResultsExportJob(const QString& databasePath, const QString& path, const ExportOptions& options,
                     QObject* parent = nullptr);
    // Stops a running export and waits for its thread: nothing is left half written.
    ~ResultsExportJob() override;

    void start();
    // Asks the export to stop, from any thread: it ends at the next row, or, while the
    // file is being saved, once the library returns, the file then being discarded.
    void stop();
    bool isRunning() const;
    // Blocks until the thread has ended (at once when it has not started).
    void wait();
    bool stopRequested() const { return stopping.load(); }

    // Called in the export's thread for every progress report, after progressed() and
    // before the stop is looked at; returning false stops the export as stop() does.
    // stop() also requests the thread's interruption, which the observer may watch.
    // Set before start().
    void setWorkerObserver(ExportProgress observer) { workerObserver = std::move(observer); }

    // What the export did; valid once finished() has been emitted.
    const ExportOutcome& outcome() const { return result; }

signals:
    // Queued to this object's thread. saving is true once every row is out and the
    // file is being completed.
    void progressed(qint64 done, qint64 total, bool saving);
    void finished();

private:
    void run();

    QString databasePath;
    QString targetPath;
    ExportOptions options;
    ExportProgress workerObserver;
    std::atomic_bool stopping{false};
    QThread* thread = nullptr;
    ExportOutcome result;
};
