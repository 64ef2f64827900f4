// The export in a thread of its own: the caller's event loop keeps turning while it
// runs, a stop ends it at the next row with nothing written, and its outcome is that
// of the export run in place.
#include "export/ResultsExportJob.h"
#include "tests/export/ExportFixture.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// Holds the export's thread at its first progress report until the job is asked to
// stop or the test lets it go.
struct Hold {
    // Released once, on the first report; the test polls available() to learn the worker is held.
    QSemaphore reached;
    std::atomic_bool letGo{false};
    // Counts every report, so a test can check that none came after a stop.
    std::atomic_int reports{0};
    // Stays -1 until the first report arrives.
    std::atomic<qint64> firstDone{-1};
    ExportProgress observer()
    {
        return [this](qint64 done, qint64) {
            // fetch_add returns the earlier count, so only the very first call blocks; later calls
            // return at once.
            if (reports.fetch_add(1) == 0) {
                firstDone = done;
                reached.release();
                QDeadlineTimer limit(20000);
                // Waits until the test lets go, until the worker's thread is asked to interrupt,
                // or until 20 s pass, so a held worker cannot block the run forever.
                while (!letGo && !QThread::currentThread()->isInterruptionRequested() && !limit.hasExpired())
                    QThread::msleep(1);
            }
            // Always returns true: the observer never asks the export to stop. Any stop comes
            // through the job.
            return true;
        };
    }
};

// Enough samples for the progress to be reported before the last row.
void AddSamples(Database& db, int count)
{
    // Adds samples with IDs 100 to 99 + count, all at station 1; a count of 5000 gives IDs 100 to
    // 5099.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, TipoCuantificacion) "
                           "SELECT i, 'M-' || i, '2022-03-01', 1, 0 FROM n"),
            {99 + count});
}

TEST(ResultsExportJob, RunsWhileTheCallersEventLoopTurns)
{
    ExportFixture f;
    const QString path = QDir(f.t.folder()).filePath("r.xlsx");
    ExportOptions options;
    options.lines = true;
    ResultsExportJob job(f.t.path(), path, options);
    Hold hold;
    job.setWorkerObserver(hold.observer());
    QSignalSpy finished(&job, &ResultsExportJob::finished);
    job.start();
    bool ticked = false;
    // A zero-delay timer fires only if this thread's event loop turns, which qWaitFor lets it do
    // while the worker is held.
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked && hold.reached.available(); }, 10000));
    EXPECT_TRUE(job.isRunning());
    EXPECT_EQ(finished.count(), 0);
    // While held, the target must not exist yet: the file appears only when the export finishes.
    EXPECT_FALSE(QFile::exists(path));
    hold.letGo = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    EXPECT_FALSE(job.isRunning());
    const ExportOutcome& outcome = job.outcome();
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.files, QStringList{path});
    // The counts must equal the fixture's rows: 3 samples and 4 lines.
    EXPECT_EQ(outcome.samples, f.resultsRows().size());
    EXPECT_EQ(outcome.lines, f.linesRows().size());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(ResultsExportJob, StopEndsAtTheNextRowAndLeavesNoFile)
{
    ExportFixture f;
    // 5000 more samples give 5003 in all, so the first report comes well before the last row.
    AddSamples(f.t.db(), 5000);
    for (const char* name : {"r.xlsx", "r.csv"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(f.t.folder()).filePath(name);
        // An older file at the target must survive a stopped export with its contents unchanged.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
        old.close();
        const QStringList before = QDir(f.t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        ResultsExportJob job(f.t.path(), path, ExportOptions{});
        Hold hold;
        job.setWorkerObserver(hold.observer());
        QSignalSpy finished(&job, &ResultsExportJob::finished);
        QList<qint64> shown;
        // Records every progress value the job passes on to the caller.
        QObject::connect(&job, &ResultsExportJob::progressed, [&](qint64 done, qint64, bool) { shown << done; });
        job.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hold.reached.available() == 1; }, 10000));
        job.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
        // firstDone under 5003 shows the stop arrived while rows were still left.
        EXPECT_LT(hold.firstDone, 5003) << "held before the last row";
        // One report in total shows the worker made no further report after the stop.
        EXPECT_EQ(hold.reports, 1) << "stopped at the next report";
        EXPECT_EQ(shown, QList<qint64>{hold.firstDone});
        EXPECT_TRUE(job.outcome().cancelled);
        EXPECT_FALSE(job.outcome().ok);
        // A stop counts as cancelled, not failed, so it carries no error text.
        EXPECT_TRUE(job.outcome().error.isEmpty());
        EXPECT_EQ(QDir(f.t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "anterior");
        old.close();
    }
}

// The job's own reading of the file: its failures come back as the export's.
TEST(ResultsExportJob, FailuresComeBackAsTheOutcome)
{
    ExportFixture f;
    const struct {
        QString database;
        QString target;
        const char* reason;
    } cases[] = {
        {f.t.path(), QDir(f.t.folder()).filePath("no-existe/r.csv"), "la carpeta no existe"},
        {QDir(f.t.folder()).filePath("otra.sqlite"), QDir(f.t.folder()).filePath("r.csv"),
         "No se encuentra el archivo de base de datos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        ResultsExportJob job(c.database, c.target, ExportOptions{});
        QSignalSpy finished(&job, &ResultsExportJob::finished);
        job.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
        EXPECT_FALSE(job.outcome().ok);
        EXPECT_FALSE(job.outcome().cancelled);
        EXPECT_TRUE(job.outcome().error.contains(QString::fromUtf8(c.reason))) << job.outcome().error.toStdString();
        EXPECT_FALSE(QFile::exists(c.target));
    }
}

// A job dropped while it runs stops and waits for its thread: nothing is left.
TEST(ResultsExportJob, DroppedWhileRunningLeavesNoFile)
{
    ExportFixture f;
    AddSamples(f.t.db(), 5000);
    const QString path = QDir(f.t.folder()).filePath("r.xlsx");
    Hold hold;
    {
        // The job lives only in this block, so leaving it destroys the job while its worker is
        // still held.
        ResultsExportJob job(f.t.path(), path, ExportOptions{});
        job.setWorkerObserver(hold.observer());
        job.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hold.reached.available() == 1; }, 10000));
    }
    EXPECT_FALSE(QFile::exists(path));
    // No entry whose name contains "r.xlsx", hidden ones included, may remain.
    EXPECT_EQ(QDir(f.t.folder()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("r.xlsx")), QStringList{});
}

} // namespace
