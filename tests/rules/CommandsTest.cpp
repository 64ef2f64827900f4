// The commands of the tabs that live outside the window ("Recalcular", the station
// chosen in the finder, a taxon picked, the station's place from the map, the copy
// sets) and the lists the window's drop-downs and map read.
#include "rules/CopySets.h"
#include "store/StationFields.h"
#include "rules/LookupLists.h"
#include "rules/MarkerRows.h"
#include "rules/RecordRules.h"
#include "rules/SampleCommands.h"
#include "rules/StationLocation.h"
#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"
#include "tests/rules/RecordingScreen.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Each test starts on a starter database with two stations and one sample of E1. E2 has no
// coordinates and is the station the location tests write into. The names "Uno" and "Dos" set the
// order of the station list. MainData opens it with RecordRules attached and automatic edit on.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The starter file supplies the schema and the reference tables (countries, taxa), which
        // the tests read alongside the rows inserted here.
        CreateStarterDatabase(dir.filePath("db.sqlite"));
        Database& db = data.connection;
        db.openFile(dir.filePath("db.sqlite"));
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) VALUES"
                " (1,'E1','Uno','B',-78.5,-0.2),(2,'E2','Dos','P',NULL,NULL)");
        db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha) VALUES (1,1,'E1-a','2024-01-01')");
        settings.AutoEdit = 1;
        data.keepEditHistory();
        rules.attach();
        data.openTables();
        // The last take() empties the log of calls made while the tables opened and the automatic
        // edit was applied. Each test then sees only the calls its own commands make.
        rules.applyAutoEdit();
        screen.take();
    }

    QTemporaryDir dir;
    MainData data;
    AppSettings settings;
    RecordingScreen screen;
    // Declared after data, settings and screen because members are built in declaration order and
    // the rules hold references to all three.
    RecordRules rules{data, settings, screen};
};

} // namespace

// The first call finds the sample browsing, so the command opens the edit itself and posts it
// (Stored). The second call finds an edit the user opened, so the results go only into the record
// (InRecord) and the edit stays open.
TEST_F(CommandsTest, RecalculatePostsOnlyTheEditItOpened)
{
    SampleRecords& sample = data.samples;
    EXPECT_EQ(RecalculateSample(sample, rules, screen), Recalculation::Stored);
    EXPECT_EQ(sample.state(), RecordState::Browse) << "opened and posted by the command";
    QStringList calls = screen.take();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.first(), "commitSampleFields") << "typed values count before the computation";
    EXPECT_TRUE(calls.contains("showResults"));

    // An edit the user opened stays open: posting it is up to the user.
    ASSERT_TRUE(sample.edit());
    // Clears the calls logged by edit(), so the next take() holds only what the second
    // recalculation did.
    screen.take();
    EXPECT_EQ(RecalculateSample(sample, rules, screen), Recalculation::InRecord);
    EXPECT_EQ(sample.state(), RecordState::Edit);
    EXPECT_TRUE(screen.take().contains("showResults"));
}

TEST_F(CommandsTest, RecalculateWithoutASampleDoesNothing)
{
    data.samples.close();
    EXPECT_EQ(RecalculateSample(data.samples, rules, screen), Recalculation::None);
    EXPECT_TRUE(screen.take().isEmpty());
}

// The third argument of RecalculatedText is the sample's identifier, used when the code is empty
// ("ID 7"). None yields an empty text whatever the code.
TEST_F(CommandsTest, RecalculationIsToldAsItWasDone)
{
    const struct {
        Recalculation done;
        const char* code;
        const char* text;
    } cases[] = {
        {Recalculation::Stored, "E1-a", "Recalculados y guardados los resultados del muestreo E1-a."},
        {Recalculation::InRecord, "E1-a",
         "Recalculados los resultados del muestreo E1-a: se guardarán al guardar el muestreo."},
        {Recalculation::Stored, "", "Recalculados y guardados los resultados del muestreo ID 7."},
        {Recalculation::None, "E1-a", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecalculatedText(c.done, QString::fromUtf8(c.code), 7), QString::fromUtf8(c.text));
    }
}

TEST_F(CommandsTest, StationFromTheFinderStartsTheEditWhereAutomaticEditAllows)
{
    struct Case {
        const char* name;
        bool autoEdit;
        bool editing;
        bool taken;
    };
    // A station is taken when the sample is already editing, whatever the automatic edit setting,
    // or when it is browsing with automatic edit on. Only browsing with automatic edit off
    // refuses.
    const Case cases[] = {
        {"browsing, automatic edit on", true, false, true},
        {"already editing", true, true, true},
        {"editing with automatic edit off", false, true, true},
        {"browsing, automatic edit off", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRecords& sample = data.samples;
        // The edit is opened with automatic edit on, then the case's own setting applies. So every
        // case with editing true starts in Edit.
        sample.setAutoEdit(true);
        if (c.editing) {
            ASSERT_TRUE(sample.edit());
        }
        sample.setAutoEdit(c.autoEdit);
        EXPECT_EQ(TakeStationForSample(sample, 2), c.taken);
        EXPECT_EQ(sample.fieldValue("IDEstacion").toInt(), c.taken ? 2 : 1);
        EXPECT_EQ(sample.isEditing(), c.taken) << "the sample stays in edit state";
        // Cancelling puts the sample back to browsing station 1, so the next case starts from the
        // same record.
        if (sample.isEditing())
            sample.cancel();
        // Read straight from the table: even a taken station lives only in the edit buffer until a
        // post.
        EXPECT_EQ(QueryFirstValue(data.connection, "SELECT IDEstacion FROM Tbl_Muestra WHERE ID=1").toInt(), 1)
            << "nothing stored until the user posts";
    }
}

TEST_F(CommandsTest, LookupListsReadWhatIsStored)
{
    // Ordered by name: "Dos" sorts before "Uno", so station 2 comes first although its identifier
    // is larger.
    const QList<StationChoice> stations = StationChoices(data.connection);
    ASSERT_EQ(stations.size(), 2);
    EXPECT_EQ(stations[0].name, "Dos") << "by name";
    EXPECT_EQ(stations[0].id, 2);
    EXPECT_EQ(stations[1].code, "E1");

    const QStringList countries = CountryNames(data.connection);
    EXPECT_FALSE(countries.isEmpty());
    // The list has one entry per row of Dic_Paises, so its size matches the table's count.
    EXPECT_EQ(countries.size(), QueryFirstValue(data.connection, "SELECT count(*) FROM Dic_Paises").toInt());
}

TEST_F(CommandsTest, MarkerRowsOfALayerAndAnUnknownLayer)
{
    const QList<MarkerRow> rows = ReadMarkerRows(data.connection, MarkerLayer::stations());
    ASSERT_EQ(rows.size(), 2);
    MarkerLayer unsafe = MarkerLayer::stations();
    // MarkerPlaces(7) is outside the places a layer knows. Both readers must throw on it, and the
    // sample count read afterwards is still 1.
    unsafe.places = MarkerPlaces(7);
    EXPECT_ANY_THROW(ReadMarkerRows(data.connection, unsafe));
    EXPECT_ANY_THROW(ReadLayerMarkers(data.connection, unsafe, QString()));
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT count(*) FROM Tbl_Muestra").toInt(), 1);
}

TEST_F(CommandsTest, CopySetsHoldTheChosenRowsOrTheCurrentRecord)
{
    StationRecords& stations = data.stations;
    // An empty list of identifiers copies the current record only, with its identifier in the
    // first column.
    const CopiedTable current = StationsToCopy(stations, {});
    ASSERT_EQ(current.rows.size(), 1);
    EXPECT_EQ(current.rows[0][0], QVariant(stations.record().id));
    EXPECT_EQ(current.columns.size(), 14) << "the columns of a station record but its three pictures";
    // Identifiers given as {1, 0} come back in ascending order. Reading them does not move the
    // table off its current record (position 0).
    const CopiedTable chosen = StationsToCopy(stations, {1, 0});
    ASSERT_EQ(chosen.rows.size(), 2);
    EXPECT_EQ(chosen.rows[0][0], QVariant(1)) << "in the order of the identifiers";
    EXPECT_EQ(stations.position(), 0) << "the table keeps its record";

    const CopiedTable samples = SamplesToCopy(data.samples, {});
    ASSERT_EQ(samples.rows.size(), 1);
    EXPECT_EQ(samples.columns[0].name, "keyIDMuestra");
    EXPECT_EQ(samples.rows[0][0], QVariant(1));
}

TEST_F(CommandsTest, TaxonPickedInTheSelectorNeedsTheSampleInEdit)
{
    SampleLines lines(data, rules, screen);
    // Counted over every sample, so the later check shows exactly one line was added in all.
    const int linesBefore = QueryFirstValue(data.connection, "SELECT count(*) FROM Tbl_MuestraDat").toInt();

    // Automatic edit off: the sample stays browsing and the user is told.
    settings.AutoEdit = 0;
    // With automatic edit off, the pick is refused: the warning text is NotEditingText(), a
    // "warning:Samples" call is logged, and the sample stays browsing.
    EXPECT_FALSE(PickTaxonForSample(lines, data.samples, settings, screen, 1101));
    EXPECT_EQ(screen.warning, NotEditingText());
    EXPECT_TRUE(screen.take().contains("warning:Samples"));
    EXPECT_EQ(data.samples.state(), RecordState::Browse);

    // Automatic edit on: the press starts the edit; a press off the taxa adds nothing.
    settings.AutoEdit = 1;
    // A pick with no taxon still starts the edit under automatic edit on, but adds no line and
    // returns false.
    EXPECT_FALSE(PickTaxonForSample(lines, data.samples, settings, screen, std::nullopt));
    EXPECT_EQ(data.samples.state(), RecordState::Edit);
    EXPECT_FALSE(screen.take().contains("warning:Samples"));
    // The count query reads the table itself, so the line for taxon 1101 is already stored once
    // the pick returns true.
    EXPECT_TRUE(PickTaxonForSample(lines, data.samples, settings, screen, 1101));
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT count(*) FROM Tbl_MuestraDat WHERE IDMuestra=1 AND IDTaxon=1101")
                  .toInt(),
              1);
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT count(*) FROM Tbl_MuestraDat").toInt(), linesBefore + 1);
}

TEST_F(CommandsTest, DoubleClickedPlaceIsStoredOnlyWhileTheStationIsEdited)
{
    StationRecords& stations = data.stations;
    ASSERT_TRUE(stations.moveToId(2));
    screen.take();
    // The first value goes to CoordY and the second to CoordX. While the station is browsing, the
    // place is refused and no maps are generated.
    EXPECT_FALSE(CaptureStationLocation(rules, stations, screen, -1.5, -77.25));
    EXPECT_FALSE(screen.take().contains("generateMaps")) << "no pictures for a place not taken";

    ASSERT_TRUE(stations.edit());
    screen.take();
    // In edit the place is posted: the stored row then reads "-77.25 -1.5" (CoordX, then CoordY).
    // The call log shows the post, the maps drawn again, then the edit reopened.
    EXPECT_TRUE(CaptureStationLocation(rules, stations, screen, -1.5, -77.25));
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT CoordX || ' ' || CoordY FROM Tbl_Estaciones WHERE ID=2"),
              "-77.25 -1.5");
    EXPECT_EQ(stations.state(), RecordState::Edit) << "edited again after the post";
    // Posted, then its pictures drawn again of the new place (the markers follow the
    // notice of the edit).
    EXPECT_EQ(screen.take(), (QStringList{"stationBrowse", "generateMaps", "stationEdit"}));
}

TEST_F(CommandsTest, DroppedMarkerFillsTheEditBufferWhereAutomaticEditAllows)
{
    StationRecords& stations = data.stations;
    ASSERT_TRUE(stations.moveToId(2));
    // With automatic edit off, a dropped marker is refused as typing would be, and the station
    // stays browsing.
    stations.setAutoEdit(false);
    EXPECT_FALSE(MoveStationTo(stations, -3.0, -70.0)) << "refused like typing";
    EXPECT_EQ(stations.state(), RecordState::Browse);

    stations.setAutoEdit(true);
    // With automatic edit on, the edit opens and only the buffer takes the place (CoordX -70,
    // CoordY -3). The stored CoordX stays empty.
    EXPECT_TRUE(MoveStationTo(stations, -3.0, -70.0));
    EXPECT_EQ(stations.state(), RecordState::Edit);
    EXPECT_DOUBLE_EQ(stations.fieldValue("CoordX").toDouble(), -70.0);
    EXPECT_DOUBLE_EQ(stations.fieldValue("CoordY").toDouble(), -3.0);
    EXPECT_TRUE(QueryFirstValue(data.connection, "SELECT CoordX FROM Tbl_Estaciones WHERE ID=2").isEmpty())
        << "nothing stored";
}
