// The stores that give the layers above typed records: station codes found whatever
// their letter case in any alphabet, NULL kept apart from empty and from 0, the
// samples a day or a campaign repeats, and databases made before the campaigns.
#include "store/Database.h"
#include "store/SampleColumnUpdates.h"
#include "store/SampleLineStore.h"
#include "store/SampleStore.h"
#include "store/StationStore.h"
#include "store/TableColumns.h"
#include "store/TaxonStore.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Keeps the store's own order, so each comparison below checks which samples came back and also
// their order.
QList<int> IdsOf(const QList<Sample>& samples)
{
    QList<int> ids;
    for (const Sample& s : samples)
        ids << s.id;
    return ids;
}

// Each test starts from a fresh TestDatabase holding three stations and seven samples, which every
// store in the tests reads.
class RecordStores : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stations 1 and 3 share a code that differs only in letter case. Station 1 has an empty
        // river, a latitude of 0 and a NULL altitude, and station 2 is mostly NULL, for the checks
        // that keep NULL apart from empty and from 0.
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Rio, CoordX, CoordY, Altitud, TipoFormVegetal)"
                    " VALUES (1, 'PUÑA-01', 'Quebrada Ñandú', '', -78.5, 0, NULL, 'P'),"
                    " (2, 'CHACO-01', NULL, NULL, NULL, NULL, 3100, NULL),"
                    " (3, 'puña-01', 'Otra', NULL, NULL, NULL, NULL, 'B')");
        // Samples 10 to 13 all fall on 2019-02-01 at station 1, with a campaign, a NULL one, a
        // blank one and another one. Sample 14 has no date and an upper-case campaign, 15 belongs
        // to station 2, and 16 has no station.
        sample(10, 1, "2019-02-01", "verano 2019");
        sample(11, 1, "2019-02-01", QVariant());
        sample(12, 1, "2019-02-01T10:30:00", "  ");
        sample(13, 1, "2019-02-01", "invierno 2019");
        sample(14, 1, QVariant(), "VERANO 2019");
        sample(15, 2, "2019-02-01", "verano 2019");
        sample(16, QVariant(), "2019-02-02", QVariant());
    }
    // The code comes from the identifier, so id 14 gives "M-14", which ASampleAsStored reads back.
    void sample(int id, const QVariant& station, const QVariant& date, const QVariant& campaign)
    {
        t.db().exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion, Fecha, Campana) VALUES (?, ?, ?, ?, ?)",
                    {id, QString("M-%1").arg(id), station, date, campaign});
    }
    // The index goes first because SQLite refuses to drop a column an index still uses; together
    // the two statements leave a database as it was before campaigns existed.
    void dropCampaigns()
    {
        t.db().exec("DROP INDEX IX_Muestra_Campana");
        t.db().exec("ALTER TABLE Tbl_Muestra DROP COLUMN Campana");
    }
    TestDatabase t;
};

TEST_F(RecordStores, StationCodesMatchWhateverTheirLetterCase)
{
    const StationStore stations(t.db());
    struct Case {
        const char* code;
        QList<int> ids;
    };
    // "PUNA-01" finds nothing, so Ñ is never taken as N. "Puña-01" finds both 1 and 3, so case
    // folding covers letters beyond ASCII. The quote-laden code and the empty code find no
    // station.
    for (const Case& c : {Case{"PUÑA-01", {1, 3}}, Case{"puña-01", {1, 3}}, Case{"Puña-01", {1, 3}},
                          Case{"chaco-01", {2}}, Case{"PUNA-01", {}}, Case{"x' OR '1'='1", {}}, Case{"", {}}}) {
        // Both lookups must agree and list identifiers in ascending order.
        EXPECT_EQ(stations.idsWithCode(QString::fromUtf8(c.code)), c.ids) << c.code;
        QList<int> found;
        for (const Station& s : stations.withCode(QString::fromUtf8(c.code)))
            found << s.id;
        EXPECT_EQ(found, c.ids) << c.code;
    }
}

TEST_F(RecordStores, AStationKeepsNullApartFromEmptyAndZero)
{
    const std::optional<Station> first = StationStore(t.db()).byId(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, QString::fromUtf8("Quebrada Ñandú"));
    EXPECT_FALSE(first->river.isNull());
    EXPECT_TRUE(first->river.isEmpty());
    EXPECT_EQ(first->longitude, -78.5);
    // The coordinates are optional, so a stored 0 must come back engaged and not be read as
    // missing.
    EXPECT_EQ(first->latitude, 0.0) << "0 is a value, not a missing one";
    EXPECT_FALSE(first->altitude);
    EXPECT_EQ(first->vegetationType, "P");

    const std::optional<Station> second = StationStore(t.db()).byId(2);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->name.isNull());
    EXPECT_TRUE(second->river.isNull());
    EXPECT_FALSE(second->longitude);
    EXPECT_EQ(second->altitude, 3100.0);
    EXPECT_FALSE(StationStore(t.db()).byId(99));
}

TEST_F(RecordStores, StationsInTheOrderAsked)
{
    const auto ids = [&](StationStore::Order order) {
        QList<int> out;
        for (const Station& s : StationStore(t.db()).all(order))
            out << s.id;
        return out;
    };
    EXPECT_EQ(ids(StationStore::Order::ById), (QList<int>{1, 2, 3}));
    // CHACO-01 sorts first; stations 1 and 3 compare equal ignoring case and then fall back to
    // identifier order.
    EXPECT_EQ(ids(StationStore::Order::ByCode), (QList<int>{2, 1, 3})) << "equal codes by identifier";
    // Station 2 has a NULL name and sorts before 'Otra', which sorts before 'Quebrada Ñandú'.
    EXPECT_EQ(ids(StationStore::Order::ByName), (QList<int>{2, 3, 1})) << "no name first";
}

TEST_F(RecordStores, StationsWrittenByColumnAndReadWithoutPictures)
{
    const StationStore stations(t.db());
    // Both calls take column-value pairs. A QVariant() writes NULL, so the update clears the
    // CoordY that the insert set.
    stations.insert(4, {{"Codigo", "NUEVA-01"}, {"CoordY", -1.25}});
    stations.update(4, {{"Nombre", "Nueva"}, {"CoordY", QVariant()}});
    const std::optional<Station> s = stations.byId(4);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->code, "NUEVA-01");
    EXPECT_EQ(s->name, "Nueva");
    EXPECT_FALSE(s->latitude);
    // A name that smuggles SQL into the column list must throw rather than be written into the
    // statement.
    EXPECT_THROW(stations.update(4, {{"Nombre = 'x', Codigo", "y"}}), std::exception) << "column names are checked";

    QStringList columns;
    int rows = 0;
    // The callback runs once per row with matching names and values. The count of 4 includes
    // station 4, added above.
    stations.readWithoutPictures([&](const QStringList& names, const QVariantList& values) {
        columns = names;
        EXPECT_EQ(values.size(), names.size());
        ++rows;
    });
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(columns.contains("Codigo"));
    EXPECT_TRUE(columns.contains("TipoFormVegetal"));
    EXPECT_FALSE(columns.contains("ImgMapaSituacion"));
}

TEST_F(RecordStores, TheSamplesADayOrACampaignRepeats)
{
    const SampleStore samples(t.db());
    const QDate day(2019, 2, 1);
    // Sample 12 has a time of day and still counts. Sample 14 has no date and 15 is another
    // station, so both are left out.
    EXPECT_EQ(IdsOf(samples.ofStationOnDay(1, day)), (QList<int>{10, 11, 12, 13})) << "any time of the day";
    // With a campaign: that campaign in any letter case, or none (NULL or blank).
    EXPECT_EQ(IdsOf(samples.ofStationOnDay(1, day, "Verano 2019")), (QList<int>{10, 11, 12}));
    // Sample 14 matches despite its upper case. Unlike the day query, 11 with its NULL campaign
    // and 12 with its blank one are left out.
    EXPECT_EQ(IdsOf(samples.ofStationInCampaign(1, "verano 2019")), (QList<int>{10, 14}));
    // Sample 16 falls on that day but has no station, so station 2 finds nothing.
    EXPECT_TRUE(samples.ofStationOnDay(2, QDate(2019, 2, 2)).isEmpty());
    // The undated sample 14 is included here.
    EXPECT_EQ(IdsOf(samples.ofStation(1)), (QList<int>{10, 11, 12, 13, 14}));
}

TEST_F(RecordStores, ASampleAsStored)
{
    const std::optional<Sample> s = SampleStore(t.db()).byId(14);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->stationId, 1);
    EXPECT_EQ(s->code, "M-14");
    EXPECT_TRUE(s->date.isNull());
    EXPECT_EQ(s->campaign, "VERANO 2019");
    EXPECT_TRUE(s->quantificationType.isNull());
    const std::optional<Sample> orphan = SampleStore(t.db()).byId(16);
    ASSERT_TRUE(orphan);
    // A NULL station reads as a disengaged optional, not as 0.
    EXPECT_FALSE(orphan->stationId);
    EXPECT_TRUE(orphan->campaign.isNull());
    EXPECT_FALSE(SampleStore(t.db()).byId(99));
}

TEST_F(RecordStores, ResultsOfAStationInACampaign)
{
    // R_ABI set to 0 must read back as 0.0, while the indexes left NULL stay disengaged.
    t.db().exec("UPDATE Tbl_Muestra SET R_IMEERA_B = 0.5, R_ABI = 0 WHERE ID = 10");
    const QList<SampleResults> all = SampleStore(t.db()).resultsOfStation(1);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0].forestIndex, 0.5);
    EXPECT_FALSE(all[0].paramoIndex);
    EXPECT_EQ(all[0].abi, 0.0);
    EXPECT_FALSE(all[0].richness);
    QList<int> ids;
    // The campaign is given with surrounding spaces and lower case and still finds 10 and 14.
    for (const SampleResults& r : SampleStore(t.db()).resultsOfStation(1, " verano 2019 "))
        ids << r.sample.id;
    EXPECT_EQ(ids, (QList<int>{10, 14}));
    // Six is the seven samples less sample 16, which has no station.
    EXPECT_EQ(SampleStore(t.db()).resultsOfStationSamples().size(), 6) << "the sample of no station left out";
}

TEST_F(RecordStores, ADatabaseMadeBeforeTheCampaigns)
{
    dropCampaigns();
    const SampleStore samples(t.db());
    const std::optional<Sample> s = samples.byId(10);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->campaign.isNull());
    // Without the column the campaign argument is ignored, so the day query returns all four
    // samples of that day.
    EXPECT_EQ(IdsOf(samples.ofStationOnDay(1, QDate(2019, 2, 1), "verano 2019")), (QList<int>{10, 11, 12, 13}));
    // The campaign queries return empty results instead of failing on the missing column.
    EXPECT_TRUE(samples.ofStationInCampaign(1, "verano 2019").isEmpty());
    EXPECT_TRUE(samples.campaignsByIdOrder().isEmpty());
    EXPECT_EQ(samples.resultsOfStation(1).size(), 5);
    EXPECT_TRUE(samples.resultsOfStation(1, "verano 2019").isEmpty());
}

TEST_F(RecordStores, TaxaFoundByPartOfTheirNameAsWritten)
{
    // Taxon 9002's full name would also match "0% _x" if % and _ acted as wildcards, so finding
    // only 9001 shows they are taken literally.
    t.db().exec("INSERT INTO Tbl_Taxones (ID, Nombre, NomTot) VALUES (9001, 'Raro', 'Raro 100% _x_'), (9002, 'Otro', 'Raro 1000 ax')");
    QList<int> ids;
    for (const Taxon& taxon : TaxonStore(t.db()).withFullNameContaining("0% _x"))
        ids << taxon.id;
    EXPECT_EQ(ids, (QList<int>{9001})) << "% and _ are plain characters";
    ids.clear();
    // "RARO 1" matches both taxa, so the search ignores letter case.
    for (const Taxon& taxon : TaxonStore(t.db()).withFullNameContaining("RARO 1"))
        ids << taxon.id;
    EXPECT_EQ(ids, (QList<int>{9001, 9002}));
}

TEST_F(RecordStores, LinesOfASampleAndTheirRemoval)
{
    t.db().exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES"
                " (1, 10, 5, 2.5), (2, 10, NULL, NULL), (3, 11, 5, 1), (4, NULL, 5, 1)");
    const SampleLineStore lines(t.db());
    const QList<SampleLine> of10 = lines.ofSample(10);
    ASSERT_EQ(of10.size(), 2);
    EXPECT_EQ(of10[0].taxonId, 5);
    EXPECT_EQ(of10[0].quantity, 2.5);
    // A NULL taxon reads as 0, while a NULL quantity reads as a disengaged optional.
    EXPECT_EQ(of10[1].taxonId, 0);
    EXPECT_FALSE(of10[1].quantity);
    // Only sample 10's lines go; sample 11 keeps its single line.
    lines.removeOfSample(10);
    EXPECT_TRUE(lines.ofSample(10).isEmpty());
    EXPECT_EQ(lines.ofSample(11).size(), 1);
}

TEST_F(RecordStores, TableColumnsAndTheirAbsence)
{
    // Columns come in table order, so the first is ID with its declared type. An unknown table
    // gives an empty list, not an error.
    const QList<TableColumn> columns = TableColumns(t.db(), "Tbl_Muestra");
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_EQ(columns.first().name, "ID");
    EXPECT_EQ(columns.first().type, "INTEGER");
    EXPECT_TRUE(TableColumns(t.db(), "Tbl_Ninguna").isEmpty());
    // The view is found by a lower-case name, so the lookup covers views and ignores letter case.
    EXPECT_TRUE(TableOrViewExists(t.db(), "que_muestradat"));
    EXPECT_FALSE(TableOrViewExists(t.db(), "Tbl_Ninguna"));
}

TEST_F(RecordStores, SampleColumnsWrittenByShapeAgainAndAgain)
{
    // One updater serves writes with the same column list and with a shorter one. Each write
    // touches only the columns it names, so sample 10 keeps its 1.5 after the third write.
    SampleColumnUpdates updates(t.db());
    updates.write(10, {"R_ABI", "CodMuestra"}, {1.5, "A"});
    updates.write(11, {"R_ABI", "CodMuestra"}, {QVariant(), "B"});
    updates.write(10, {"CodMuestra"}, {"C"});
    EXPECT_EQ(SampleStore(t.db()).byId(10)->code, "C");
    EXPECT_EQ(SampleStore(t.db()).byId(11)->code, "B");
    // Results come in identifier order: at(0) is sample 10, and at(1) is sample 11, whose R_ABI
    // was written as NULL.
    EXPECT_EQ(SampleStore(t.db()).resultsOfStation(1).at(0).abi, 1.5);
    EXPECT_FALSE(SampleStore(t.db()).resultsOfStation(1).at(1).abi);
    // Sixty characters are more than CodMuestra's declared size, so the write throws
    // DatabaseError.
    EXPECT_THROW(updates.write(10, {"CodMuestra"}, {QString(60, QLatin1Char('x'))}), DatabaseError)
        << "the column's size is enforced";
}

} // namespace
