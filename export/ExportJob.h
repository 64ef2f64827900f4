#pragma once
#include "export/ExportProgress.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class Database;
class QThread;

// An export run in a thread of its own, so that the window that asked for it keeps
// answering while a large database is written, and can stop it between rows.
//
// The thread reads the database through a read-only connection of its own to the
// same file: a connection belongs to the thread that opened it. Whatever the
// program's connection has still to store must be stored before start().
class ExportJob : public QObject {
    Q_OBJECT
public:
    explicit ExportJob(const QString& databasePath, QObject* parent = nullptr);
    // A derived job stops and waits in its own destructor, before its outcome goes.
    ~ExportJob() override;

    void start();
    // Asks the export to stop, from any thread: it ends at its next report, or, while
    // the files are being completed, once they are, the files then being discarded.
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

signals:
    // Queued to this object's thread. saving is true once every row is out and the
    // files are being completed.
    void progressed(qint64 done, qint64 total, bool saving);
    // The thread has ended: the outcome is there.
    void finished();

protected:
    // The export itself, in the thread, on the thread's connection.
    virtual void work(const Database& db, const ExportProgress& progress) = 0;
    // The thread's connection could not be opened or read: "error de la base de datos: …".
    virtual void fail(const QString& error) = 0;

private:
    void run();

    QString databasePath;
    ExportProgress workerObserver;
    std::atomic_bool stopping{false};
    QThread* thread = nullptr;
};

// An export function run as a job, keeping what it answers. Outcome has `error`.
template <typename Outcome>
class ExportJobFor : public ExportJob {
public:
    using Export = std::function<Outcome(const Database& db, const ExportProgress& progress)>;

    ExportJobFor(const QString& databasePath, Export run, QObject* parent = nullptr)
        : ExportJob(databasePath, parent), run(std::move(run))
    {
    }
    ~ExportJobFor() override
    {
        stop();
        wait();
    }

    // What the export did; valid once finished() has been emitted.
    const Outcome& outcome() const { return result; }

protected:
    void work(const Database& db, const ExportProgress& progress) override { result = run(db, progress); }
    void fail(const QString& error) override
    {
        result = Outcome();
        result.error = error;
    }

private:
    Export run;
    Outcome result;
};
