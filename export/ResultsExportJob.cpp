#include "export/ResultsExportJob.h"

#include "store/Database.h"

#include <QAtomicInt>
#include <QThread>

ResultsExportJob::ResultsExportJob(const QString& databasePath, const QString& path, const ExportOptions& options,
                                   QObject* parent)
    : QObject(parent), databasePath(databasePath), targetPath(path), options(options)
{
}

ResultsExportJob::~ResultsExportJob()
{
    stop();
    wait();
    delete thread;
}

void ResultsExportJob::start()
{
    if (thread)
        return;
    thread = QThread::create([this] { run(); });
    thread->setObjectName(QStringLiteral("ResultsExport"));
    // The thread's own end is told in this object's thread, after run() has returned
    // and the thread's connection is gone.
    connect(thread, &QThread::finished, this, &ResultsExportJob::finished);
    thread->start();
}

void ResultsExportJob::stop()
{
    stopping.store(true);
    if (thread)
        thread->requestInterruption();
}

bool ResultsExportJob::isRunning() const
{
    return thread && !thread->isFinished();
}

void ResultsExportJob::wait()
{
    if (thread)
        thread->wait();
}

void ResultsExportJob::run()
{
    static QAtomicInt serial;
    ExportOutcome outcome;
    try {
        Database db(QStringLiteral("hidroval-export-%1").arg(serial.fetchAndAddRelaxed(1)));
        db.openFile(databasePath, Database::Access::ReadOnly);
        bool saving = false;
        outcome = ExportResults(db, targetPath, options, [&](qint64 done, qint64 total) {
            if (!saving) {
                saving = done == total;
                emit progressed(done, total, saving);
            }
            if (workerObserver && !workerObserver(done, total))
                stopping.store(true);
            return !stopping.load();
        });
    } catch (const DatabaseError& e) {
        outcome.error = QStringLiteral("error de la base de datos: %1").arg(e.message());
    }
    result = outcome;
}
