// GIS layers stopped through their progress, wherever the stop comes: no file of the
// export is written, the files that stood at the targets stay as they were, and no
// temporary file is left beside them.
#include "tests/gis/GisFixture.h"

#include "export/GisExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Enough located samples for the progress to be reported between rows.
void AddSamples(Database& db)
{
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 3099) "
                           "INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion) "
                           "SELECT i, 'M-' || i, '2022-03-01', 1 FROM n"));
}

TEST(GisStop, AStopWhereverItComesLeavesTheTargetsAsTheyWere)
{
    const struct {
        const char* name;
        const char* target;
        int nth; // the n-th report answers stop: of all, or of those with done == total
        bool complete;
    } cases[] = {
        {"between rows, GeoPackage", "capa.gpkg", 0, false},
        {"between rows, Shapefile", "capa.shp", 0, false},
        {"as the files are completed", "capa.gpkg", 0, true},
        {"just before they take their names", "capa.geojson", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GisFixture f;
        AddSamples(f.t.db());
        const QDir dir(f.t.folder());
        const QString target = dir.filePath(c.target);
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const QStringList before = dir.entryList(QDir::Files | QDir::Hidden);

        int seen = 0;
        bool stopped = false;
        const GisExportOutcome outcome = ExportGisLayers(f.t.db(), target, {{}, true}, [&](qint64 done, qint64 total) {
            if (stopped || (c.complete && done != total) || (!c.complete && done == total))
                return true;
            stopped = seen++ == c.nth;
            return !stopped;
        });
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.files.isEmpty());
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
        old.close();
        EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), before);
    }
}

} // namespace
