// A Darwin Core export stopped through its progress, wherever the stop comes: nothing
// is written, a file that stood at the target stays as it was, and no temporary file
// is left beside it. The progress goes up to its total.
#include "tests/dwca/DwcaFixture.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

constexpr int ExtraSamples = 3000;

// Enough samples for the progress to be reported between rows.
void AddSamples(Database& db)
{
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, TipoCuantificacion) "
                           "SELECT i, 'M-' || i, '2022-03-01', 1, 0 FROM n"),
            {99 + ExtraSamples});
}

struct Report {
    qint64 done, total;
};

TEST(DarwinCoreStop, AStopWhereverItComesLeavesTheTargetAsItWas)
{
    const struct {
        const char* name;
        // Which report answers stop: the n-th of all, or of those with done == total.
        int nth;
        bool complete;
    } cases[] = {
        {"while the samples are checked", 0, false},
        {"while the events are written", 1, false},
        {"as the archive is completed", 0, true},
        {"just before it takes its name", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwcaFixture f;
        AddSamples(f.t.db());
        QFile old(f.archive());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        int seen = 0;
        bool stopped = false;
        const DarwinCoreOutcome outcome =
            ExportDarwinCoreArchive(f.t.db(), f.archive(), {}, [&](qint64 done, qint64 total) {
                if (stopped || (c.complete && done != total) || (!c.complete && done == total))
                    return true;
                stopped = seen++ == c.nth;
                return !stopped;
            });
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
        old.close();
        const QStringList files = QDir(f.t.folder()).entryList({"*.zip", ".*"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(files, QStringList{"gbif.zip"}) << files.join(' ').toStdString();
    }
}

TEST(DarwinCoreStop, TheProgressGoesUpToItsTotal)
{
    DwcaFixture f;
    AddSamples(f.t.db());
    QList<Report> reports;
    const DarwinCoreOutcome outcome = ExportDarwinCoreArchive(f.t.db(), f.archive(), {}, [&](qint64 done, qint64 total) {
        reports.append({done, total});
        return true;
    });
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // Each sample checked, then written as an event and with its measurements; each
    // line written as an occurrence.
    const qint64 total = 3 * (4 + ExtraSamples) + 9;
    ASSERT_GE(reports.size(), 3);
    qint64 last = 0;
    for (const Report& r : reports) {
        EXPECT_EQ(r.total, total);
        EXPECT_GE(r.done, last);
        EXPECT_LE(r.done, total);
        last = r.done;
    }
    EXPECT_LT(reports.first().done, total) << "reported between rows";
    EXPECT_EQ(reports.last().done, total);
}

} // namespace
