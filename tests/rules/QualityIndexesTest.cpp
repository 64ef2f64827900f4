// The indexes the quality map shows: each station's latest sample with an index, each
// sample's own, and how they follow the samples as they are stored.
#include "rules/MarkerQualities.h"
#include "rules/QualityIndexes.h"
#include "store/StarterDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Station 1: its latest sample with an index is 11; 12 has none and 13 still holds the
// zeros of a new record. Station 2: the sample without a date counts as older than any
// dated one. Station 3: samples without an index only. Station 4: no samples.
// Station 5: three samples of one day, the largest ID wins. Sample 60 has no station.
void Seed(const Database& db)
{
    db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) VALUES"
            " (1,'E1','Uno','B',-65.1,-24.1),(2,'E2','Dos','P',-65.2,-24.2),(3,'E3','Tres','B',-65.3,-24.3),"
            " (4,'E4','Cuatro','B',-65.4,-24.4),(5,'E5','Cinco','B',-65.5,-24.5)");
    db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, R_IMEERA_B, R_IMEERA_P) VALUES"
            " (10,1,'M10','2020-01-01',80,NULL),(11,1,'M11','2022-05-01',50,NULL),"
            " (12,1,'M12','2023-01-01',NULL,NULL),(13,1,'M13','2024-01-01',0,0),"
            " (20,2,'M20','2021-03-03',NULL,40),(21,2,'M21',NULL,NULL,100),"
            " (30,3,'M30','2024-06-01',NULL,NULL),"
            " (49,5,'M49','2022-02-02',NULL,60),(50,5,'M50','2022-02-02',30,NULL),(51,5,'M51','2022-02-02',90,NULL),"
            " (60,NULL,'M60','2022-07-07',60,NULL)");
}

StoredIndex Index(int sample, const char* code, QDate date, VegetationType variant, double value)
{
    return StoredIndex{sample, QString::fromLatin1(code), date, variant, value};
}

class QualityIndexesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateStarterDatabase(dir.filePath("db.sqlite"));
        data.connection.openFile(dir.filePath("db.sqlite"));
        Seed(data.connection);
    }
    const Database& db() { return data.connection; }

    QTemporaryDir dir;
    MainData data;
};

} // namespace

TEST_F(QualityIndexesTest, EachStationGetsItsLatestSampleWithAnIndex)
{
    const QHash<int, StoredIndex> latest = ReadLatestStationIndexes(db());
    const QHash<int, StoredIndex> expected{
        {1, Index(11, "M11", QDate(2022, 5, 1), VegetationType::Forest, 50)},
        {2, Index(20, "M20", QDate(2021, 3, 3), VegetationType::Paramo, 40)},
        {5, Index(51, "M51", QDate(2022, 2, 2), VegetationType::Forest, 90)},
    };
    EXPECT_EQ(latest, expected);
    // The same statement for one station.
    for (int station : {1, 2, 3, 4, 5, 99}) {
        const std::optional<StoredIndex> one = ReadLatestStationIndex(db(), station);
        EXPECT_EQ(one.has_value(), expected.contains(station)) << station;
        if (one) {
            EXPECT_EQ(*one, expected.value(station)) << station;
        }
    }
    EXPECT_EQ(QualityClassOf(latest.value(1)), 1); // 50 in the forest scale: "Bueno"
    EXPECT_EQ(QualityClassOf(latest.value(2)), 4); // 40 in the paramo scale: "Pésimo"
    EXPECT_EQ(QualityClassOf(latest.value(5)), 0);
}

TEST_F(QualityIndexesTest, EverySampleWithAnIndexKeepsItsOwn)
{
    const QHash<int, StoredIndex> samples = ReadSampleIndexes(db());
    QList<int> ids = samples.keys();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{10, 11, 20, 21, 49, 50, 51, 60}));
    EXPECT_EQ(samples.value(21), Index(21, "M21", QDate(), VegetationType::Paramo, 100));
    EXPECT_EQ(samples.value(60), Index(60, "M60", QDate(2022, 7, 7), VegetationType::Forest, 60));
    EXPECT_EQ(ReadSampleIndex(db(), 49), samples.value(49));
    for (int id : {12, 13, 30, 99})
        EXPECT_FALSE(ReadSampleIndex(db(), id).has_value()) << id;
}

TEST_F(QualityIndexesTest, StoredSamplesUpdateOnlyTheirStations)
{
    // As in the window: every post goes into the history, which announces its rows.
    data.keepEditHistory();
    data.openTables();
    MarkerQualities qualities(data);
    EXPECT_TRUE(qualities.qualities(MarkerLayer::stations()).isEmpty()) << "nothing is read while off";
    qualities.setActive(true);
    ASSERT_EQ(qualities.qualities(MarkerLayer::stations()).size(), 3);
    ASSERT_EQ(qualities.qualities(MarkerLayer::samples()).size(), 8);
    QSignalSpy changed(&qualities, &MarkerQualities::markerIndexChanged);
    QSignalSpy reset(&qualities, &MarkerQualities::indexesReset);
    const auto changes = [&] {
        QStringList list;
        for (const QList<QVariant>& args : changed)
            list << QStringLiteral("%1:%2")
                        .arg(args.at(0).value<const MarkerLayer*>() == &MarkerLayer::stations() ? "E" : "M")
                        .arg(args.at(1).toInt());
        changed.clear();
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto stationSample = [&](int station) {
        const MarkerQuality* quality = qualities.qualityOf(MarkerLayer::stations(), station);
        return quality ? quality->index.sampleId : 0;
    };

    // Sample 12 gets an index: it is now station 1's latest.
    SampleRecords& samples = data.samples;
    ASSERT_TRUE(samples.moveToId(12));
    ASSERT_TRUE(samples.edit());
    samples.setFieldValue("R_IMEERA_B", 20.0);
    EXPECT_EQ(changes(), QStringList()) << "nothing is stored while editing";
    ASSERT_TRUE(samples.post());
    EXPECT_EQ(changes(), (QStringList{"E:1", "M:12"}));
    EXPECT_EQ(stationSample(1), 12);
    EXPECT_EQ(qualities.qualityOf(MarkerLayer::stations(), 1)->qualityClass, 4);

    // Moved to station 2: both stations follow.
    ASSERT_TRUE(samples.edit());
    samples.setFieldValue("IDEstacion", 2);
    ASSERT_TRUE(samples.post());
    EXPECT_EQ(changes(), (QStringList{"E:1", "E:2"}));
    EXPECT_EQ(stationSample(1), 11);
    EXPECT_EQ(stationSample(2), 12);

    // Results written past the table (another program), then announced.
    data.connection.exec("UPDATE Tbl_Muestra SET R_IMEERA_B = 95 WHERE ID = 12");
    ChangedRows results;
    results.add("Tbl_Muestra", 12);
    results.addColumn("Tbl_Muestra", "R_IMEERA_B");
    data.notices.announce(results);
    EXPECT_EQ(changes(), (QStringList{"E:2", "M:12"}));
    EXPECT_DOUBLE_EQ(qualities.qualityOf(MarkerLayer::stations(), 2)->index.value, 95);
    EXPECT_EQ(qualities.qualityOf(MarkerLayer::stations(), 2)->qualityClass, 0);

    // Deleted: station 2 falls back on its earlier sample.
    ASSERT_TRUE(samples.remove());
    EXPECT_EQ(changes(), (QStringList{"E:2", "M:12"}));
    EXPECT_EQ(stationSample(2), 20);
    EXPECT_EQ(qualities.qualityOf(MarkerLayer::samples(), 12), nullptr);

    // A station stored with its samples unchanged changes nothing.
    ASSERT_TRUE(data.stations.moveToId(5));
    ASSERT_TRUE(data.stations.edit());
    data.stations.setFieldValue("Nombre", "Cinco bis");
    ASSERT_TRUE(data.stations.post());
    EXPECT_EQ(changes(), QStringList());
    EXPECT_EQ(reset.count(), 0) << "no change read everything again";

    // A sample added past the table and announced: station 3 takes it.
    data.connection.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, R_IMEERA_P)"
                         " VALUES (70,3,'M70','2025-01-01',110)");
    ChangedRows added;
    added.add("Tbl_Muestra", 70);
    data.notices.announce(added);
    EXPECT_EQ(changes(), (QStringList{"E:3", "M:70"}));
    EXPECT_EQ(stationSample(3), 70);
    EXPECT_EQ(reset.count(), 0);

    // Many samples at once (a paste, its undo): everything is read again at the next
    // request, in one statement per layer.
    ChangedRows many;
    for (int id = 100; id < 140; ++id)
        many.add("Tbl_Muestra", id);
    data.notices.announce(many);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(stationSample(3), 70);

    // Another database opened: nothing read from the first one is kept.
    ASSERT_EQ(qualities.qualities(MarkerLayer::stations()).size(), 4);
    data.closeTables();
    data.connection.close();
    QTemporaryDir other;
    CreateStarterDatabase(other.filePath("db.sqlite"));
    data.connection.openFile(other.filePath("db.sqlite"));
    data.openTables();
    EXPECT_EQ(reset.count(), 2);
    EXPECT_TRUE(qualities.qualities(MarkerLayer::stations()).isEmpty());

    // Switched off, nothing is kept.
    qualities.setActive(false);
    EXPECT_EQ(qualities.qualityOf(MarkerLayer::stations(), 3), nullptr);
}
