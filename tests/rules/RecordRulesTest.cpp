/*
 * Tests the record rules that sit between the main window's data and its screen, using a temporary
 * starter database and a screen that records each call as a string. The fixture keeps the edit
 * history and collects every announced set of changed rows in `announced`, so tests can check what
 * each post made known. Tests call `start()` after any seeding: the rules attach before the tables
 * open, and the calls made while opening are then taken away. Each test drives the rules or the
 * record tables and checks the stored rows (through `count` and `QueryFirstValue`), the recorded
 * screen calls, the related lists with their selection, and the warnings.
 */
#include "metrics/CalcMetrics.h"
#include "rules/LineCommands.h"
#include "rules/PendingEdits.h"
#include "rules/MarkerChanges.h"
#include "rules/RecordRules.h"
#include "store/DatabaseError.h"
#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"
#include "tests/rules/RecordingScreen.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The main window's data and rules on a temporary starter database, with a recorder
// in place of the window.
class RulesTest : public ::testing::Test {
protected:
    // Creates the schema in a fresh file, then opens that same file as the connection every test
    // works on.
    void SetUp() override
    {
        CreateStarterDatabase(dir.filePath("db.sqlite"));
        data.connection.openFile(dir.filePath("db.sqlite"));
        // As in the window: the edits are kept, and what they wrote is announced.
        data.keepEditHistory();
        // Appends each announced set of rows, so a test can clear `announced`, post once and
        // expect exactly one entry.
        QObject::connect(&data.notices, &RowChangeNotices::rowsChanged,
                         [this](const ChangedRows& rows) { announced << rows; });
        // The default for these tests; the browse-state test sets 0 before `start()` so the rules
        // read it when the tables open.
        settings.AutoEdit = 1;
    }
    // Two stations, 1 ('B') and 2 ('P'). Samples 1 and 2 belong to station 1, sample 3 to station
    // 2, and sample 4 has no station, code or date. Sample 1 has two lines, sample 2 has one and
    // sample 3 has none.
    void seed()
    {
        Database& db = data.connection;
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (1,'E1','Uno','B'),(2,'E2','Dos','P')");
        db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha) VALUES"
                " (1,1,'E1-a','2024-01-01'),(2,1,'E1-b','2024-02-01'),(3,2,'E2-a','2024-03-01'),(4,NULL,'',NULL)");
        db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1,1,1101,3),(2,1,1912,4),(3,2,1101,1)");
    }
    // The rules attach before the tables open, so their handlers run for the first records made
    // current. `take()` then drops those calls, and later checks see only what the test itself
    // caused.
    void start()
    {
        rules.attach();
        data.openTables();
        screen.take();
    }
    // Reads the first column of the first row as an int. It is meant for the `count(*)` statements
    // below.
    int count(const char* sql) { return QueryFirstValue(data.connection, sql).toInt(); }

    QTemporaryDir dir;
    MainData data;
    AppSettings settings;
    RecordingScreen screen;
    // Declared after `data`, `settings` and `screen`, so all three are already built when `rules`
    // is constructed from them.
    RecordRules rules{data, settings, screen};
    QList<ChangedRows> announced;
};

} // namespace

TEST_F(RulesTest, NewSampleInAnEmptyTableExistsAtOnceInEditState)
{
    start();
    ASSERT_TRUE(rules.newSample());
    EXPECT_EQ(data.samples.record().id, 1);
    EXPECT_EQ(data.samples.fieldValue("Fecha").toDate(), QDate::currentDate());
    EXPECT_EQ(data.samples.fieldValue("TipoCuantificacion").toInt(), 3);
    EXPECT_EQ(data.samples.state(), RecordState::Edit);
    // The row is already stored right after `newSample`, with station 0 rather than NULL.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE ID=1 AND TipoCuantificacion=3 AND IDEstacion=0"), 1)
        << "posted before the user types anything, of no station yet";
    const QStringList calls = screen.take();
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.first().of("Tbl_Muestra"), QSet<qint64>{1}) << "what shows samples hears of the stored one";
    EXPECT_EQ(calls.count("calc"), 1) << "its results shown once";
    // Compares the positions of the last calls: the final colour change must be to edit, whatever
    // browse calls came before.
    EXPECT_GT(calls.lastIndexOf("sampleEdit"), calls.lastIndexOf("sampleBrowse")) << "it ends in the edit colours";
    EXPECT_EQ(calls.filter("relatedSamples").last(), "relatedSamples:1") << "listed under its station";
}

TEST_F(RulesTest, NewStationGetsTheNextIdentifierZerosAndTheLocationHint)
{
    seed();
    start();
    ASSERT_TRUE(rules.newStation());
    // Seeded stations are 1 and 2, so the next identifier is 3.
    EXPECT_EQ(data.stations.record().id, 3);
    for (const char* f : {"CoordX", "CoordY", "Altitud"})
        EXPECT_EQ(data.stations.fieldValue(f), QVariant(0.0)) << f;
    EXPECT_EQ(screen.warning, RecordRules::StationLocationHint);
    EXPECT_TRUE(screen.calls.contains("warning:Stations"));
    EXPECT_TRUE(screen.calls.contains("stationEdit"));
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 2) << "nothing written until the user posts";
    screen.take();
    announced.clear();
    rules.saveStation();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 3);
    EXPECT_EQ(screen.take(), QStringList{"stationBrowse"});
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.last().of("Tbl_Estaciones"), QSet<qint64>{3});
    // Creating a station is a change the station markers must show.
    EXPECT_TRUE(MarkersShowChangesOf(MarkerLayer::stations(), announced.last())) << "a new station gets its marker";
    // An ordinary post leaves the map pictures as they are, its place changed or not.
    data.stations.edit();
    data.stations.setFieldValue("Nombre", "Tres");
    // Only `Nombre` and `CoordX` are typed. The checks below expect the announcement to list
    // `CoordX` but not the untouched `Codigo` or `CoordY`.
    data.stations.setFieldValue("CoordX", -70.5);
    screen.take();
    announced.clear();
    rules.saveStation();
    EXPECT_EQ(screen.take(), QStringList{"stationBrowse"});
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced.last().changedAny("Tbl_Estaciones", {"CoordX"}));
    EXPECT_FALSE(announced.last().changedAny("Tbl_Estaciones", {"Codigo", "CoordY"})) << "only what was typed";
}

TEST_F(RulesTest, DeletingAStationConfirmedOrRefused)
{
    seed();
    start();
    // Refused first: the station and its samples must stay as they are, and the only call recorded
    // is the question.
    screen.answerYes = false;
    EXPECT_FALSE(rules.deleteStation());
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 2);
    EXPECT_EQ(screen.take(), QStringList{"confirm:¿ Está seguro que desea  eliminar el registro actual ? La estación tiene 2 "
                                         "muestreos, que quedarán sin estación."})
        << "the confirmation names the samples left behind";

    screen.answerYes = true;
    EXPECT_TRUE(rules.deleteStation());
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 1);
    // Deleting a station leaves its samples' `IDEstacion` at 1; they are not removed or set to
    // another value.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE IDEstacion=1"), 2) << "its samples remain";
}

TEST_F(RulesTest, DeletingARecordBeingEditedShowsTheBrowseColours)
{
    seed();
    start();
    ASSERT_TRUE(data.stations.edit());
    ASSERT_TRUE(rules.deleteStation());
    EXPECT_EQ(data.stations.state(), RecordState::Browse);
    // The last colour call decides what the user sees; earlier edit calls do not matter.
    EXPECT_EQ(screen.calls.filter(QRegularExpression("^station(Edit|Browse)$")).last(), "stationBrowse");

    ASSERT_TRUE(data.samples.edit());
    screen.take();
    ASSERT_TRUE(rules.deleteSample());
    EXPECT_EQ(data.samples.state(), RecordState::Browse);
    // `take()` cleared the station calls, so exactly one sample colour call, browse, came from the
    // delete.
    EXPECT_EQ(screen.calls.filter(QRegularExpression("^sample(Edit|Browse)$")), QStringList{"sampleBrowse"});
}

TEST_F(RulesTest, ANewStationDoesNotTakeOverTheSamplesOfADeletedOne)
{
    seed();
    start();
    data.stations.last(); // station 2, with sample 3
    ASSERT_TRUE(rules.deleteStation());
    ASSERT_TRUE(rules.newStation());
    // Station 2 was deleted, yet the new one gets 3, not 2. Sample 3 still stores 2 and so is not
    // adopted by the new station.
    EXPECT_EQ(data.stations.record().id, 3);
    data.stations.setFieldValue("Codigo", "E3");
    ASSERT_TRUE(rules.saveStation());
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE IDEstacion=3"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE IDEstacion=2"), 1) << "the orphan keeps its old station";
}

TEST_F(RulesTest, DeletingASampleTakesItsLinesFirst)
{
    seed();
    start();
    screen.answerYes = false;
    EXPECT_FALSE(rules.deleteSample());
    // Refused: both lines of sample 1 are still there.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat WHERE IDMuestra=1"), 2);

    screen.answerYes = true;
    EXPECT_TRUE(rules.deleteSample());
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE ID=1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat WHERE IDMuestra=1"), 0);
    // Sample 1's two lines are gone; the one line left belongs to sample 2, which becomes current.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 1);
    EXPECT_EQ(data.samples.record().id, 2);
    EXPECT_EQ(data.lines.count(), 1) << "the lines of the sample now current";
}

TEST_F(RulesTest, RelatedListRebuiltOnlyWhenTheStationChanges)
{
    seed();
    start();
    // The first sample belongs to station 1, which is not the listed one (0) yet.
    EXPECT_EQ(rules.listedStationId(), 1);
    ASSERT_EQ(screen.related[RecordingScreen::SamplesList].size(), 2);
    // Sample 1 is first in the list of station 1's samples 1 and 2, so index 0 is selected.
    EXPECT_EQ(screen.selected[RecordingScreen::SamplesList], 0);

    data.samples.next(); // same station
    // Moving to sample 2 keeps station 1, so the list is not rebuilt.
    EXPECT_FALSE(screen.take().contains("relatedSamples:2"));
    EXPECT_EQ(screen.selected[RecordingScreen::SamplesList], 0) << "the selection does not move";

    data.samples.next(); // station 2
    EXPECT_EQ(rules.listedStationId(), 2);
    ASSERT_EQ(screen.related[RecordingScreen::SamplesList].size(), 1);
    EXPECT_EQ(screen.related[RecordingScreen::SamplesList][0].code, "E2-a");
    EXPECT_EQ(screen.selected[RecordingScreen::SamplesList], 0);
    EXPECT_TRUE(screen.listEnabled[RecordingScreen::SamplesList]);

    // Sample 4's station is NULL, so the listed id is 0. The list is empty because no seeded
    // sample stores 0.
    data.samples.next(); // no station: lists samples whose station is 0
    EXPECT_EQ(rules.listedStationId(), 0);
    EXPECT_TRUE(screen.related[RecordingScreen::SamplesList].isEmpty());
}

// The related list follows what is stored: a sample that got its station by a post, or
// that was deleted, must not stay listed under the station it no longer has.
TEST_F(RulesTest, RelatedListFollowsAPostedStationAndADeletedSample)
{
    seed();
    start();
    auto codes = [&] {
        QStringList c;
        for (const MainScreen::RelatedSample& r : screen.related[RecordingScreen::SamplesList])
            c << r.id + ":" + r.code;
        return c;
    };

    // Deleting the current sample: the next one has the same station.
    ASSERT_TRUE(rules.deleteSample());
    // Sample 1 deleted; sample 2 becomes current and is the only sample left under station 1.
    EXPECT_EQ(codes(), QStringList{"2:E1-b"});
    EXPECT_EQ(screen.selected[RecordingScreen::SamplesList], 0);
    EXPECT_TRUE(screen.listEnabled[RecordingScreen::SamplesList]);

    // A new sample is listed under station 0 until its station is chosen and posted.
    ASSERT_TRUE(rules.newSample());
    // New sample 5 (ids 1 to 4 were seeded) is listed under station 0 with an empty code until it
    // is posted.
    EXPECT_EQ(codes(), QStringList{"5:"});
    data.samples.setFieldValue("IDEstacion", 2);
    data.samples.setFieldValue("CodMuestra", "E2-b");
    ASSERT_TRUE(rules.saveSample());
    EXPECT_EQ(rules.listedStationId(), 2);
    EXPECT_EQ(codes(), (QStringList{"3:E2-a", "5:E2-b"}));
    // After the post, station 2 lists samples 3 and 5, and the selection moves to index 1, the
    // posted one.
    EXPECT_EQ(screen.selected[RecordingScreen::SamplesList], 1) << "the posted sample is the selected one";

    // Moving within the same station still keeps the list and its selection.
    data.samples.moveToId(3);
    EXPECT_EQ(screen.selected[RecordingScreen::SamplesList], 1);
}

TEST_F(RulesTest, StationsTabListFollowsTheSamplesPostedAndDeleted)
{
    seed();
    start(); // station 1 current, with samples 1 and 2
    ASSERT_EQ(screen.related[RecordingScreen::StationsList].size(), 2);
    ASSERT_TRUE(rules.newSample());
    data.samples.setFieldValue("IDEstacion", 1);
    ASSERT_TRUE(rules.saveSample());
    ASSERT_EQ(screen.related[RecordingScreen::StationsList].size(), 3);
    EXPECT_EQ(screen.related[RecordingScreen::StationsList].last().id, "5");
    // The stations tab list grows with the posted sample 5 but selects nothing (-1).
    EXPECT_EQ(screen.selected[RecordingScreen::StationsList], -1);

    ASSERT_TRUE(rules.deleteSample());
    EXPECT_EQ(screen.related[RecordingScreen::StationsList].size(), 2);
}

TEST_F(RulesTest, FirstSampleWithoutStationLeavesTheListEmpty)
{
    // No seeded stations; the first sample's station is NULL, the second's is 0.
    data.connection.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion) VALUES (1, NULL), (2, 0)");
    start();
    EXPECT_EQ(screen.related[RecordingScreen::SamplesList].size(), 0);
    EXPECT_EQ(rules.listedStationId(), 0);
}

TEST_F(RulesTest, StationScrollListsItsSamplesWithoutSelection)
{
    seed();
    start();
    data.stations.next();
    EXPECT_EQ(screen.related[RecordingScreen::StationsList].size(), 1);
    EXPECT_EQ(screen.selected[RecordingScreen::StationsList], -1);
    // An ordinary move of the station record pans the map to it.
    EXPECT_TRUE(screen.calls.contains("panStation"));
    screen.take();
    ASSERT_TRUE(rules.locateStationWithoutPan(1));
    EXPECT_EQ(data.stations.record().id, 1);
    EXPECT_FALSE(screen.calls.contains("panStation"));
    EXPECT_EQ(screen.related[RecordingScreen::StationsList].size(), 2) << "the rest of the scroll rule runs";
    // Only that move goes without the pan, found or not.
    EXPECT_FALSE(rules.locateStationWithoutPan(99));
    data.stations.next();
    EXPECT_TRUE(screen.take().contains("panStation"));

    // The same for a sample.
    ASSERT_TRUE(rules.locateSampleWithoutPan(3));
    EXPECT_EQ(data.samples.record().id, 3);
    EXPECT_FALSE(screen.calls.contains("panSample"));
    // Skipping the pan does not skip showing the sample's computed results.
    EXPECT_TRUE(screen.take().contains("calc")) << "its results are shown all the same";
    data.samples.first();
    EXPECT_TRUE(screen.take().contains("panSample"));
}

TEST_F(RulesTest, RelatedListSelectionSwitchesTabAndLocates)
{
    seed();
    start();
    // Sample 1 is already current, so picking it from the stations tab only switches tab.
    rules.relatedSampleSelected(MainScreen::RelatedList::Stations, "1"); // the current sample: only the tab changes
    EXPECT_EQ(screen.take(), QStringList{"tab:1"});

    rules.relatedSampleSelected(MainScreen::RelatedList::Samples, "3");
    EXPECT_EQ(data.samples.record().id, 3);
    EXPECT_TRUE(screen.calls.contains("selectSampleRow"));

    // A disabled list stands for one being rebuilt: a selection then is ignored and nothing moves.
    screen.listEnabled[RecordingScreen::SamplesList] = false; // while being rebuilt
    screen.take();
    rules.relatedSampleSelected(MainScreen::RelatedList::Samples, "1");
    EXPECT_TRUE(screen.take().isEmpty());
    EXPECT_EQ(data.samples.record().id, 3);
}

TEST_F(RulesTest, ALineAddedComputesItsSampleOnceAndIsShown)
{
    seed();
    // Quantification type 3 is set on sample 1 before the tables open, so the computation added
    // below runs for it.
    data.connection.exec("UPDATE Tbl_Muestra SET TipoCuantificacion=3 WHERE ID=1");
    start();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 3);

    LineCommands commands(data, screen);
    screen.take();
    // Computation runs are counted only between `startCounting` and `stopCounting`, and are read
    // per sample through `of`.
    CalcMetricsRuns::startCounting();
    ASSERT_TRUE(commands.add(2701, 1));
    CalcMetricsRuns::stopCounting();
    EXPECT_EQ(CalcMetricsRuns::of(1), 1) << "adding a line computes its sample once";
    EXPECT_EQ(screen.take().filter("showResults"), QStringList{"showResults"}) << "and shows what it computed";
    // The code no longer reads 'E1-a' but still starts with 'E1-', and the forest index is now
    // stored.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE ID=1 AND CodMuestra LIKE 'E1-%' AND CodMuestra<>'E1-a'"
                    " AND R_IMEERA_B IS NOT NULL"),
              1)
        << "adding a line stores the sample's results";
    // The code the results gave the sample is the one its station's lists show.
    const QString code = QueryFirstValue(data.connection, "SELECT CodMuestra FROM Tbl_Muestra WHERE ID=1");
    for (int list : {RecordingScreen::StationsList, RecordingScreen::SamplesList}) {
        ASSERT_FALSE(screen.related[list].isEmpty());
        EXPECT_EQ(screen.related[list].first().code, code) << list;
    }
    // Sample 1 had two lines; the added taxon 2701 makes three and becomes the current line.
    EXPECT_EQ(data.lines.count(), 3) << "the view reads the new line";
    EXPECT_EQ(data.lines.currentLine()->taxonId, 2701) << "and rests on it";
}

TEST_F(RulesTest, BrowseStateFollowsAutoEditAndRefillsAuthors)
{
    seed();
    data.connection.exec("UPDATE Tbl_Muestra SET Autor='Ríos' WHERE ID IN (1,2)");
    // AutoEdit off before `start()`, so editability follows the edit and browse states shown
    // below.
    settings.AutoEdit = 0;
    start();
    rules.showSampleEditState();
    EXPECT_TRUE(data.lines.isEditable());
    rules.showSampleBrowseState();
    EXPECT_FALSE(data.lines.isEditable());
    // Samples 1 and 2 share the author 'Ríos', which appears once in the list.
    EXPECT_EQ(screen.authors, QStringList{"Ríos"});
}

TEST_F(RulesTest, TheStationDeleteQuestionCountsItsSamples)
{
    // With no samples the plain question is used; 1 takes the singular wording and 7 the plural.
    EXPECT_EQ(StationDeleteQuestion(0), RecordRules::DeleteQuestion);
    EXPECT_TRUE(StationDeleteQuestion(1).endsWith(" La estación tiene 1 muestreo, que quedará sin estación."));
    EXPECT_TRUE(StationDeleteQuestion(7).endsWith(" La estación tiene 7 muestreos, que quedarán sin estación."));
}

TEST_F(RulesTest, AStationOffTheGlobeIsRefusedWithTheReason)
{
    seed();
    start();
    const struct {
        double latitude, longitude;
        const char* refusal; // beginning of the warning, or nothing when posted
    } cases[] = {
        {-22481, -65.1, "Latitud -22481 fuera del intervalo -90 a 90"},
        {-22.481, -651, "Longitud -651 fuera del intervalo -180 a 180"},
        {90, -180, nullptr},
        {-22.481, -65.1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latitude);
        ASSERT_TRUE(data.stations.edit());
        data.stations.setFieldValue("CoordY", c.latitude);
        data.stations.setFieldValue("CoordX", c.longitude);
        screen.take();
        screen.warning.clear();
        const bool posted = rules.saveStation();
        EXPECT_EQ(posted, c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_TRUE(screen.warning.startsWith(c.refusal)) << screen.warning.toStdString();
            EXPECT_TRUE(screen.calls.contains("warning:Stations"));
            EXPECT_TRUE(data.stations.isEditing()) << "the typed values stay to be corrected";
            // Drops the refused values, so the next case starts editing from the stored record.
            rules.cancelStation();
        }
    }
    // Only the posted cases reached the database, the last one being -22.481.
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT CoordY FROM Tbl_Estaciones WHERE ID=1").toDouble(), -22.481);
}

TEST_F(RulesTest, PostingAStationWithAnotherStationsCodeWarnsButPosts)
{
    seed();
    start();
    ASSERT_TRUE(rules.newStation());
    // 'e1' differs from seeded 'E1' only in case, yet it still warns, naming station 1.
    data.stations.setFieldValue("Codigo", "e1");
    screen.warning.clear();
    ASSERT_TRUE(rules.saveStation());
    EXPECT_EQ(screen.warning, DuplicateCodeWarning("e1", 1));
    EXPECT_TRUE(screen.warning.contains("hay otra estación con el código «e1»"));
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 3) << "the user may go on";

    ASSERT_TRUE(data.stations.edit());
    data.stations.setFieldValue("Codigo", "E3");
    screen.warning.clear();
    ASSERT_TRUE(rules.saveStation());
    // Once the station has a code of its own, the post gives no warning.
    EXPECT_TRUE(screen.warning.isEmpty()) << "a code of its own says nothing";
}

TEST_F(RulesTest, ANewSampleHasNoResultsUntilComputed)
{
    seed();
    start();
    ASSERT_TRUE(rules.newSample());
    ASSERT_TRUE(rules.saveSample());
    const int id = data.samples.record().id;
    for (const char* field : {"R_Abundancia", "R_Riqueza_S", "R_ABI", "R_IMEERA_B", "R_IMEERA_P"}) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(data.samples.fieldValue(field).isNull());
        // Checks the stored column as well as the record's field value.
        EXPECT_EQ(count(QString("SELECT count(*) FROM Tbl_Muestra WHERE ID=%1 AND %2 IS NULL").arg(id).arg(field).toUtf8()), 1)
            << "0 would read as the index class \"Pésimo\"";
    }
}

TEST_F(RulesTest, PendingEditsArePostedBeforeClosingOrKeepTheWindowOpen)
{
    seed();
    start();
    ASSERT_TRUE(rules.newSample());
    const int sample = data.samples.record().id;
    data.samples.setFieldValue("IDEstacion", 2);
    data.samples.setFieldValue("Autor", "Flores");
    data.samples.setFieldValue("Fecha", QDate(2018, 6, 20));
    ASSERT_TRUE(data.stations.edit());
    data.stations.setFieldValue("Nombre", "Uno bis");
    screen.take();
    // Sample and station edits are both posted. The sample's typed fields are committed from the
    // screen first.
    EXPECT_TRUE(PostPendingEdits(data, screen));
    EXPECT_TRUE(screen.calls.contains("commitSampleFields"));
    EXPECT_FALSE(data.samples.isEditing());
    // `substr` keeps the first ten characters of the stored date, `YYYY-MM-DD`.
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT IDEstacion || ' ' || Autor || ' ' || substr(Fecha, 1, 10) FROM Tbl_Muestra WHERE ID=?",
                              {sample}),
              "2 Flores 2018-06-20");
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT Nombre FROM Tbl_Estaciones WHERE ID=1"), "Uno bis");

    // A post the rules refuse keeps the edit, and the caller keeps the window open.
    ASSERT_TRUE(data.stations.edit());
    // Out of range, so the post is refused and `PostPendingEdits` returns false.
    data.stations.setFieldValue("CoordY", -2248.1);
    EXPECT_FALSE(PostPendingEdits(data, screen));
    EXPECT_TRUE(data.stations.isEditing());
    EXPECT_TRUE(screen.warning.startsWith("Latitud"));
}


TEST_F(RulesTest, LeavingAStationWhoseSaveIsRefusedKeepsItAndItsTypedValues)
{
    seed();
    start();
    ASSERT_TRUE(data.stations.edit());
    data.stations.setFieldValue("CoordY", -22481.0);
    data.stations.setFieldValue("Nombre", "Uno bis");
    // A click on the next station, on a marker, or a new station: the save is refused,
    // and the station with the slip stays on screen to be put right.
    data.stations.next();
    // `newStation` is refused as well, so no new record replaces the one with the slip.
    EXPECT_TRUE(rules.newStation() == false);
    EXPECT_TRUE(screen.warning.startsWith("Latitud -22481")) << screen.warning.toStdString();
    EXPECT_EQ(data.stations.state(), RecordState::Edit);
    EXPECT_EQ(data.stations.record().id, 1);
    EXPECT_EQ(data.stations.fieldValue("Nombre").toString(), "Uno bis");
    // Nothing of it reached this station or the next one.
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT Nombre || ' ' || IFNULL(CoordY, 'nada') FROM Tbl_Estaciones WHERE ID=1"),
              "Uno nada");
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT Nombre || ' ' || IFNULL(CoordY, 'nada') FROM Tbl_Estaciones WHERE ID=2"),
              "Dos nada");

    // Put right, the move goes on and the station is saved.
    data.stations.setFieldValue("CoordY", -22.481);
    // With a valid latitude the same move posts station 1 and then reaches station 2 in browse
    // state.
    data.stations.next();
    EXPECT_EQ(data.stations.record().id, 2);
    EXPECT_EQ(data.stations.state(), RecordState::Browse);
    EXPECT_EQ(QueryFirstValue(data.connection, "SELECT Nombre || ' ' || CoordY FROM Tbl_Estaciones WHERE ID=1"), "Uno bis -22.481");
}
