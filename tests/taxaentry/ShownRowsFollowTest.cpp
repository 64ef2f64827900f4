#include "store/QueryHelpers.h"
#include "tests/support/FieldPaste.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/MapController.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/main/SampleLinesGrid.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/StationsTab.h"
#include "ui/map/MapWidget.h"

#include <QAction>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The small database, with station 1 and a station of the field samples' codes placed
// on the map: the samples pasted for PUNA-1 get markers.
void SeedLocatedStations(Database& db)
{
    MainWindowHarness::seedTwoStations(db);
    db.exec("UPDATE Tbl_Estaciones SET CoordX=-78.5, CoordY=-0.2 WHERE ID=1");
    db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY)"
            " VALUES (3,'PUNA-1','Puna 1','P',-66.5,-22.5)");
}

QList<int> Ids(const Database& db, const QString& sql, const QVariantList& values = {})
{
    QList<int> ids;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// After a paste, its undo and its redo, what the window shows of stored rows beyond
// the current records is what is stored: no command refreshes it, it follows the rows
// each step wrote.
class ShownRowsFollowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(), SeedLocatedStations);
        ASSERT_TRUE(harness->started);
        harness->window->setCurrentTab(MainScreen::Tab::Samples);
    }
    const Database& db() { return harness->data().connection; }
    QAction* undoAction() const { return harness->window->findChild<HeaderBar*>()->undoAction(); }
    QAction* redoAction() const { return harness->window->findChild<HeaderBar*>()->redoAction(); }

    QList<int> markerTags() const
    {
        QList<int> tags;
        for (const MapMarker& m : harness->mapController()->widget()->markers())
            tags << m.Tag;
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    QList<int> storedLocatedSamples()
    {
        return Ids(db(), "SELECT m.ID FROM Tbl_Muestra m JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"
                         " WHERE e.CoordX <> 0 AND e.CoordY <> 0 ORDER BY m.ID");
    }
    static QList<int> listed(RelatedSamplesPanel* panel)
    {
        QList<int> ids;
        for (int i = 0; i < panel->list()->topLevelItemCount(); ++i)
            ids << panel->list()->topLevelItem(i)->text(0).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QList<int> samplesOfStation(int station)
    {
        return Ids(db(), "SELECT ID FROM Tbl_Muestra WHERE IDEstacion = ? ORDER BY ID", {station});
    }
    // Both related lists and the samples' markers are what is stored now.
    void expectShownAsStored(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(markerTags(), storedLocatedSamples());
        const StationRecords& stations = harness->data().stations;
        const SampleRecords& samples = harness->data().samples;
        EXPECT_EQ(listed(harness->stationsTab()->relatedPanel()), samplesOfStation(stations.record().id));
        EXPECT_EQ(listed(harness->samplesTab()->relatedPanel()), samplesOfStation(samples.fieldValue("IDEstacion").toInt()));
    }

    std::unique_ptr<MainWindowHarness> harness;
};

} // namespace

TEST_F(ShownRowsFollowTest, MarkersAndRelatedListsFollowAPasteItsUndoAndItsRedo)
{
    // The stations tab rests on the station the paste adds samples to.
    ASSERT_TRUE(harness->data().stations.moveToId(3));
    const QList<int> markersBefore = markerTags();
    ASSERT_EQ(markersBefore, (QList<int>{1, 2}));
    QSignalSpy loads(harness->mapController(), &MapController::markersLoaded);

    bool shown = false;
    ModalDialogWatch<ClipboardAssistant> watch([&](ClipboardAssistant& assistant) {
        shown = true;
        QTest::mouseClick(assistant.pasteButton, Qt::LeftButton);
    });
    harness->taxaEntry()->pasteText(FieldSamplesPasteText());
    ASSERT_TRUE(shown);
    ASSERT_EQ(QueryFirstValue(db(), "SELECT count(*) FROM Tbl_Muestra").toInt(), 3 + 43);
    EXPECT_EQ(loads.size(), 1) << "the markers are read once for the whole paste";
    EXPECT_GT(markerTags().size(), markersBefore.size()) << "PUNA-1's pasted samples are on the map";
    expectShownAsStored("paste");

    loads.clear();
    MessageBoxWatch boxes; // none should come
    undoAction()->trigger();
    EXPECT_EQ(loads.size(), 1);
    EXPECT_EQ(markerTags(), markersBefore);
    expectShownAsStored("undo");

    loads.clear();
    redoAction()->trigger();
    EXPECT_EQ(loads.size(), 1);
    expectShownAsStored("redo");
    EXPECT_EQ(boxes.last(), QString());
}

// A quantity typed into a line changes the sample's results, none of what its marker
// draws: the markers are not read again. A change of what they draw is.
TEST_F(ShownRowsFollowTest, MarkersAreReadAgainOnlyWhenWhatTheyDrawChanged)
{
    MainData& data = harness->data();
    QSignalSpy loads(harness->mapController(), &MapController::markersLoaded);
    MessageBoxWatch boxes; // none should come
    ASSERT_TRUE(data.samples.moveToId(1));
    if (!data.samples.isEditing()) {
        ASSERT_TRUE(data.samples.edit());
    }
    // Typed into the grid's quantity cell, as the user does. The first computation
    // gives the sample its code, which the marker's hint shows.
    QAbstractItemModel* grid = harness->samplesTab()->linesGrid()->model();
    ASSERT_TRUE(grid->setData(grid->index(0, 1), QStringLiteral("5")));
    const QString code = QueryFirstValue(db(), "SELECT CodMuestra FROM Tbl_Muestra WHERE ID=1");
    ASSERT_NE(code, "E1-a");
    EXPECT_EQ(loads.size(), 1) << "a new code is a new label";

    loads.clear();
    for (const char* quantity : {"7", "8"}) {
        ASSERT_TRUE(grid->setData(grid->index(0, 1), QString::fromLatin1(quantity)));
        EXPECT_EQ(QueryFirstValue(db(), "SELECT Cantidad FROM Tbl_MuestraDat WHERE ID=1"), quantity);
    }
    undoAction()->trigger();
    EXPECT_EQ(QueryFirstValue(db(), "SELECT Cantidad FROM Tbl_MuestraDat WHERE ID=1"), "7");
    EXPECT_EQ(loads.size(), 0) << "lines and results are not drawn";

    // The station it belongs to is moved: its samples' markers move with it.
    harness->window->setCurrentTab(MainScreen::Tab::Stations);
    loads.clear();
    StationRecords& stations = data.stations;
    ASSERT_TRUE(stations.moveToId(1));
    if (!stations.isEditing()) {
        ASSERT_TRUE(stations.edit());
    }
    stations.setFieldValue("Rio", "Otro río");
    ASSERT_TRUE(harness->rules().saveStation());
    EXPECT_EQ(loads.size(), 0) << "a river is not drawn";
    if (!stations.isEditing()) {
        ASSERT_TRUE(stations.edit());
    }
    stations.setFieldValue("CoordX", -70.0);
    ASSERT_TRUE(harness->rules().saveStation());
    EXPECT_EQ(loads.size(), 1);
    EXPECT_EQ(boxes.last(), QString());
}
