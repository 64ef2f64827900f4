/*
 * Runs a derived job's work() on a QThread created by start(), through a read-only Database
 * connection opened in that thread. stop() sets the atomic flag that the progress callback reads,
 * and it also requests the thread's interruption. The destructor stops, waits and deletes the
 * thread, in that order.
 */
#include "export/ExportJob.h"

#include "store/Database.h"

#include <QAtomicInt>
#include <QThread>

ExportJob::ExportJob(const QString& databasePath, QObject* parent) : QObject(parent), databasePath(databasePath)
{
}

ExportJob::~ExportJob()
{
    stop();
    wait();
    delete thread;
}

void ExportJob::start()
{
    // A second call is ignored even after the thread has finished, so a job runs at most once.
    if (thread)
        return;
    thread = QThread::create([this] { run(); });
    thread->setObjectName(QStringLiteral("Export"));
    // The thread's own end is told in this object's thread, after run() has returned
    // and the thread's connection is gone.
    connect(thread, &QThread::finished, this, &ExportJob::finished);
    thread->start();
}

void ExportJob::stop()
{
    stopping.store(true);
    if (thread)
        thread->requestInterruption();
}

bool ExportJob::isRunning() const
{
    return thread && !thread->isFinished();
}

void ExportJob::wait()
{
    if (thread)
        thread->wait();
}

void ExportJob::run()
{
    static QAtomicInt serial;
    try {
        // The counter gives each thread's connection a distinct name, "hidroval-export-0" then
        // "-1", so jobs running at once never share a connection name.
        Database db(QStringLiteral("hidroval-export-%1").arg(serial.fetchAndAddRelaxed(1)));
        db.openFile(databasePath, Database::Access::ReadOnly);
        bool saving = false;
        work(db, [&](qint64 done, qint64 total) {
            // progressed is emitted up to and including the first report where done equals total,
            // so the extra report from finish() is not signalled again.
            if (!saving) {
                saving = done == total;
                emit progressed(done, total, saving);
            }
            if (workerObserver && !workerObserver(done, total))
                stopping.store(true);
            return !stopping.load();
        });
    } catch (const DatabaseError& e) {
        fail(QStringLiteral("error de la base de datos: %1").arg(e.message()));
    }
}
