/*
 * Drives the started main window the way a user would, through gtest fixtures that each build a
 * fresh MainWindowHarness seeded with two stations. Widgets are looked up by object name. Their
 * state is checked against rows read back through the harness's database connection. Modal boxes
 * and dialogs are answered in one of two ways: by replacing the window's askConfirmation hook, or
 * by timers that fire inside the modal's own event loop. Queued work is awaited with
 * QTest::qWaitFor, up to a few seconds; this covers editor commits, error messages and the
 * read-ahead of finder stations. One free-standing test builds its own harness for each setting
 * value to check what closing does to the database files.
 */
#include "app/startup/StartupSequence.h"
#include "store/DatabaseError.h"
#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/QtPrinters.h"
#include "ui/common/DataGrid.h"
#include "ui/common/Panels.h"
#include "ui/history/StationHistoryPanel.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MapPanel.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/main/SampleLinesGrid.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/StationsTab.h"
#include "ui/main/WarningPanel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The main window after start-up on a small database, shown off screen.
class MainWindowTest : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so the bodies can use window without
    // a null check.
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(),
                                                      MainWindowHarness::seedTwoStations);
        ASSERT_TRUE(harness->started);
        // Borrowed from the harness, which owns the window; it lives as long as the fixture's
        // harness.
        window = harness->window.get();
    }
    template <typename T>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Shortcut to the harness's stations, samples, lines and connection.
    MainData& data() { return harness->data(); }
    // Reads the first value of the query's first row as an int, for the SELECT count(*) checks
    // below.
    int count(const char* sql) { return QueryFirstValue(data().connection, sql).toInt(); }

    std::unique_ptr<MainWindowHarness> harness;
    MainWindow* window = nullptr;
};

} // namespace

TEST_F(MainWindowTest, StationEditColoursFollowTheRecordState)
{
    // The panel's starting fill colour shows the station record's state; the map double-click note
    // is meant to appear only while editing.
    auto* panel = find<FillPanel>("AdvSmoothPanel8");
    auto* note = find<QWidget>("LabelMapDblClick");
    EXPECT_EQ(panel->fillFrom(), StateColours::BrowseFrom);
    EXPECT_FALSE(note->isVisibleTo(window));

    // Typing in a field starts editing (automatic edit is on by default).
    auto* name = find<QLineEdit>("DBEdit3");
    // One keystroke on a browsed record is enough to switch it to Edit through automatic edit.
    QTest::keyClicks(name, "X");
    EXPECT_EQ(data().stations.state(), RecordState::Edit);
    EXPECT_EQ(panel->fillFrom(), StateColours::EditGreen);
    EXPECT_TRUE(note->isVisibleTo(window));

    QTest::keyClicks(name, "Y");
    harness->rules().saveStation();
    // "Uno" plus the two typed keys gives "UnoXY": the X that switched the record to Edit is not
    // swallowed.
    EXPECT_EQ(QueryFirstValue(data().connection, "SELECT Nombre FROM Tbl_Estaciones WHERE ID=1"), "UnoXY")
        << "the keystroke that starts the edit is kept";
    // Saving returns the record to Browse, and the colour follows.
    EXPECT_EQ(panel->fillFrom(), StateColours::BrowseFrom);
}

TEST_F(MainWindowTest, WithoutAutomaticEditTypingIsRefused)
{
    // Changing the setting alone is not enough; applyAutoEdit makes the window read it again.
    harness->settings().AutoEdit = 0;
    window->applyAutoEdit();
    auto* name = find<QLineEdit>("DBEdit3");
    // With automatic edit off, the key is refused: the state stays Browse and the field keeps its
    // stored text.
    QTest::keyClicks(name, "X");
    EXPECT_EQ(data().stations.state(), RecordState::Browse);
    EXPECT_EQ(name->text(), "Uno");
    EXPECT_EQ(find<SampleLinesGrid>("DBGrid7")->editTriggers(), QAbstractItemView::NoEditTriggers)
        << "the lines grid is read-only";
}

TEST_F(MainWindowTest, NewStationShowsTheLocationHintInTheStationsBar)
{
    // The hint must land in the stations bar (Panel8), and the new record already carries id 3.
    harness->rules().newStation();
    WarningPanel* warning = harness->warningPanel();
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(warning->parentWidget()->objectName(), "Panel8");
    EXPECT_TRUE(warning->text().contains("doble click sobre el mapa"));
    EXPECT_EQ(data().stations.record().id, 3);
}

TEST_F(MainWindowTest, DeleteAsksAndNoKeepsEverything)
{
    QStringList asked;
    // Records each prompt and answers no, so nothing should be deleted.
    window->askConfirmation = [&](const QString& text) {
        asked << text;
        return false;
    };
    window->setCurrentTab(MainScreen::Tab::Samples);
    // On the samples tab, button 5 of the navigator deletes the current record after asking.
    find<QToolButton>("DBNavigator2Button5")->click();
    // The prompt is compared exactly, double space included.
    EXPECT_EQ(asked, QStringList{"¿ Está seguro que desea  eliminar el registro actual ?"});
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 3);

    // Answering yes removes one sample, and no line rows are left afterwards.
    window->askConfirmation = [](const QString&) { return true; };
    find<QToolButton>("DBNavigator2Button5")->click();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 0);
}

TEST_F(MainWindowTest, SideListsToggleAndComeBack150High)
{
    auto* panel = find<QWidget>("Panel10");
    // The side list starts hidden; SpeedButton2 toggles it.
    EXPECT_TRUE(panel->isHidden());
    find<QToolButton>("SpeedButton2")->click();
    EXPECT_FALSE(panel->isHidden());
    // Accepts either the laid-out height or the height cap of 150.
    EXPECT_EQ(panel->height() == 150 || panel->maximumHeight() == 150, true);
    find<QToolButton>("SpeedButton2")->click();
    EXPECT_TRUE(panel->isHidden());
    find<QToolButton>("SpeedButton2")->click();
    // After it is hidden and shown again, the 150 cap is back.
    EXPECT_EQ(panel->maximumHeight(), 150);
}

TEST_F(MainWindowTest, RelatedListSelectsTheCurrentSampleAndLocatesOnClick)
{
    auto* list = find<QTreeWidget>("ListView2");
    // The related-samples list holds two entries, and the current sample is selected at start.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    window->setCurrentTab(MainScreen::Tab::Stations);
    // Selecting another entry while on the stations tab switches to the samples tab and locates
    // sample 2 there.
    list->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(window->currentTab(), MainScreen::Tab::Samples);
    EXPECT_EQ(data().samples.record().id, 2);
}

TEST_F(MainWindowTest, SampleEditLightsTheIndicatorAndTheLinesPanel)
{
    auto* indicator = find<QToolButton>("SpeedButton3");
    // The indicator is disabled while the sample is browsed and enabled once it is edited; the
    // finder button AdvSmoothButton7 is shown only during the edit.
    EXPECT_FALSE(indicator->isEnabled());
    data().samples.edit();
    EXPECT_TRUE(indicator->isEnabled());
    EXPECT_EQ(find<FillPanel>("AdvSmoothPanel4")->fillFrom(), StateColours::EditGreen);
    EXPECT_FALSE(find<QWidget>("AdvSmoothButton7")->isHidden());
    // Cancelling reverts both signs.
    harness->rules().cancelSample();
    EXPECT_FALSE(indicator->isEnabled());
    EXPECT_TRUE(find<QWidget>("AdvSmoothButton7")->isHidden());
}

TEST_F(MainWindowTest, ATypingMistakeInTheLinesGridIsRefusedAndTheCellStaysEditable)
{
    window->setCurrentTab(MainScreen::Tab::Samples);
    // Answers the error box as soon as it shows, remembering its text.
    MessageBoxWatch boxes;
    // A reference into the watch's own list, so it grows as boxes appear.
    const QStringList& shown = boxes.texts();

    auto* grid = find<SampleLinesGrid>("DBGrid7");
    // Column 1 of row 0 is the quantity cell.
    const QModelIndex quantity = grid->model()->index(0, 1);
    // Returns the editor used; it is gone (null) once the view has deleted it.
    auto typeInto = [&](const QString& text) -> QPointer<QLineEdit> {
        grid->setCurrentIndex(quantity);
        grid->edit(quantity);
        // The in-place editor is a line edit child of the viewport; QPointer turns into null once
        // the view deletes it.
        QPointer<QLineEdit> editor = grid->viewport()->findChild<QLineEdit*>();
        // No editor opened: the null pointer is returned and the caller's checks fail.
        if (!editor)
            return editor;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter commits through the event queue, then the view lets the editor go.
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull() || editor->isHidden(); }, 5000));
        return editor;
    };
    auto stored = [&] {
        return QueryFirstValue(data().connection, "SELECT Cantidad FROM Tbl_MuestraDat WHERE ID=1").toDouble();
    };

    // Text that is not a number must leave the stored quantity at 3.0.
    const QPointer<QLineEdit> editor = typeInto("abc");
    EXPECT_TRUE(editor.isNull() || editor->isHidden()) << "the editor closed";
    EXPECT_EQ(stored(), 3.0);
    // The message comes through the event queue; a loaded machine may need longer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    // Named by the column's title, as the grid shows it.
    EXPECT_EQ(shown, QStringList{"\"abc\" no es un valor numérico válido para la columna «IND/m2»."});

    // A second attempt in the same cell is accepted, and no further box appears, so the list still
    // holds one message.
    typeInto("5");
    EXPECT_EQ(stored(), 5.0) << "the next value typed is taken";
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(MainWindowTest, AQuantityTypedIntoALineIsStoredAtOnceAndLeavesTheSampleAsItWas)
{
    window->setCurrentTab(MainScreen::Tab::Samples);
    // Typed into the grid's quantity cell of a browsed sample: the line is stored and
    // the sample stays browsed, with nothing of its own to post (the finder, which
    // edits the sample's station, stays hidden).
    QAbstractItemModel* grid = harness->samplesTab()->linesGrid()->model();
    const int lineId = data().lines.currentLine()->id;
    // Goes straight to the model's setData, bypassing the editor; it must return true and write
    // the row at once.
    ASSERT_TRUE(grid->setData(grid->index(data().lines.currentRow(), 1), QStringLiteral("7")));
    EXPECT_EQ(QueryFirstValue(data().connection, "SELECT Cantidad FROM Tbl_MuestraDat WHERE ID=?", {lineId}).toDouble(), 7.0);
    EXPECT_EQ(grid->index(data().lines.currentRow(), 1).data().toDouble(), 7.0) << "the grid shows what is stored";
    EXPECT_EQ(data().samples.state(), RecordState::Browse);
    // The finder stays hidden because the sample never entered Edit.
    EXPECT_TRUE(find<QAbstractButton>("AdvSmoothButton7")->isHidden());

    // Text that is no number is refused, and nothing is written.
    EXPECT_THROW(grid->setData(grid->index(data().lines.currentRow(), 1), QStringLiteral("siete")), FieldValueError);
    EXPECT_EQ(QueryFirstValue(data().connection, "SELECT Cantidad FROM Tbl_MuestraDat WHERE ID=?", {lineId}).toDouble(), 7.0);
}

// Opens the station finder from the samples tab and closes it; the number of stations
// it listed.
int OpenFinderAndCountStations(QAbstractButton* finderButton)
{
    // Stays -1 when no modal widget or no list is found.
    int listed = -1;
    // The zero-delay timer fires once events are processed, which happens inside the finder's
    // modal loop started by the click; closing the finder lets the click return.
    QTimer::singleShot(0, [&] {
        QWidget* finder = QApplication::activeModalWidget();
        auto* list = finder ? finder->findChild<QTreeView*>("ListView1") : nullptr;
        if (list)
            listed = list->model()->rowCount();
        if (finder)
            finder->close();
    });
    finderButton->click();
    return listed;
}

TEST_F(MainWindowTest, FinderStationsReadAheadAfterStartUpAreTakenAtTheFirstOpening)
{
    // Waits up to ten seconds for the read-ahead started after start-up to end, so the first
    // opening can use it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->finderStationsCache().prefetchEnded(); }, 10000));
    window->setCurrentTab(MainScreen::Tab::Samples);
    // The finder button only works while the sample is edited.
    ASSERT_TRUE(data().samples.edit());
    EXPECT_EQ(OpenFinderAndCountStations(find<QAbstractButton>("AdvSmoothButton7")),
              count("SELECT count(*) FROM Tbl_Estaciones"));
    // The first opening must take the prefetched list and read nothing itself.
    EXPECT_TRUE(window->finderStationsCache().lastCallPrefetched());
    EXPECT_FALSE(window->finderStationsCache().lastCallRead());
}

TEST_F(MainWindowTest, FinderStationsReadAheadAgainAfterAStationIsAdded)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->finderStationsCache().prefetchEnded(); }, 10000));
    window->setCurrentTab(MainScreen::Tab::Samples);
    ASSERT_TRUE(data().samples.edit());
    OpenFinderAndCountStations(find<QAbstractButton>("AdvSmoothButton7"));
    // Cancels the sample edit before switching tabs, so the station insert starts clean.
    harness->rules().cancelSample();

    window->setCurrentTab(MainScreen::Tab::Stations);
    StationRecords& stations = data().stations;
    ASSERT_TRUE(stations.insert());
    // insert may already leave the record in Edit; edit is called only when it does not.
    if (!stations.isEditing()) {
        ASSERT_TRUE(stations.edit());
    }
    stations.setFieldValue("Codigo", "NUEVA-1");
    stations.setFieldValue("Nombre", "Nueva");
    // The post writes a station row, which should start a new read-ahead; the wait below lets it
    // end.
    stations.post();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->finderStationsCache().prefetchEnded(); }, 10000));

    window->setCurrentTab(MainScreen::Tab::Samples);
    ASSERT_TRUE(data().samples.edit());
    EXPECT_EQ(OpenFinderAndCountStations(find<QAbstractButton>("AdvSmoothButton7")),
              count("SELECT count(*) FROM Tbl_Estaciones"));
    // The count matches the table including the new station, yet it still comes from prefetched
    // data.
    EXPECT_TRUE(window->finderStationsCache().lastCallPrefetched()) << "read ahead again after the change";
    EXPECT_FALSE(window->finderStationsCache().lastCallRead());
}

// The finder's stations are read ahead again once station rows were written: by a
// post, an undo or a redo; not while a value is being typed, nor for a sample.
TEST_F(MainWindowTest, FinderStationsAreReadAheadAgainWhenStationRowsWereWritten)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->finderStationsCache().prefetchEnded(); }, 10000));
    // Starts from a state with no read-ahead pending.
    ASSERT_FALSE(window->finderReadAheadPending());
    StationRecords& stations = data().stations;
    ASSERT_TRUE(stations.edit());
    stations.setFieldValue("Nombre", "Uno bis");
    // A value set in the edit buffer writes no row yet.
    EXPECT_FALSE(window->finderReadAheadPending()) << "nothing stored yet";
    ASSERT_TRUE(harness->rules().saveStation());
    // The save writes the station, so a read-ahead is pending until it finishes.
    EXPECT_TRUE(window->finderReadAheadPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->finderReadAheadPending(); }, 10000));

    SampleRecords& samples = data().samples;
    ASSERT_TRUE(samples.edit());
    samples.setFieldValue("Autor", "Otra persona");
    ASSERT_TRUE(harness->rules().saveSample());
    // Saving a sample writes no station row.
    EXPECT_FALSE(window->finderReadAheadPending()) << "a sample is not a station";

    QAction* undo = window->findChild<HeaderBar*>()->undoAction();
    // Undo steps come in reverse order: first the sample save, then the station save.
    undo->trigger(); // the sample
    EXPECT_FALSE(window->finderReadAheadPending());
    undo->trigger(); // the station
    EXPECT_EQ(QueryFirstValue(data().connection, "SELECT Nombre FROM Tbl_Estaciones WHERE ID=1"), "Uno");
    // Undoing the station save rewrites its row, back to "Uno", and marks a read-ahead again.
    EXPECT_TRUE(window->finderReadAheadPending());
}

TEST_F(MainWindowTest, FirstRunPopupButtons)
{
    // With the setting on, afterStartup shows the first-run popup.
    harness->settings().ShowInitialMsg = 1;
    window->afterStartup();
    auto* dontShowAgain = find<QAbstractButton>("AdvSmoothPopup1Button1");
    ASSERT_NE(dontShowAgain, nullptr);
    ASSERT_TRUE(dontShowAgain->isVisible());
    // Button 1 turns the setting off; button 0 then switches to the documents tab.
    dontShowAgain->click();
    EXPECT_EQ(harness->settings().ShowInitialMsg, 0);
    find<QAbstractButton>("AdvSmoothPopup1Button0")->click();
    EXPECT_EQ(window->currentTab(), MainScreen::Tab::Documents);
}

TEST_F(MainWindowTest, OtherTabsHideTheMap)
{
    window->setCurrentTab(MainScreen::Tab::Documents);
    // The map is hidden on the documents tab and shown again on the samples tab, where the data
    // panel is 880 wide.
    EXPECT_TRUE(harness->mapPanel()->isHidden());
    window->setCurrentTab(MainScreen::Tab::Samples);
    EXPECT_FALSE(harness->mapPanel()->isHidden());
    EXPECT_EQ(harness->dataPanel()->width(), 880);
}

TEST(MainWindowClose, CompactsTheDatabaseOnlyWhenTheSettingSaysSo)
{
    // Runs once with compacting off and once with it on; each pass has its own harness and
    // directory.
    for (const int compact : {0, 1}) {
        SCOPED_TRACE(compact);
        MainWindowHarness h(MainWindowHarness::defaultSettings(), [](Database& db) {
            db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'E1')");
        });
        ASSERT_TRUE(h.started);
        h.settings().CompactDB = compact;
        // The live file's bytes are read before closing so they can be compared with the copy that
        // compacting keeps.
        QFile live(h.dir.filePath("HIDROVAL.sqlite"));
        ASSERT_TRUE(live.open(QIODevice::ReadOnly));
        const QByteArray before = live.readAll();
        live.close();
        EXPECT_TRUE(h.window->close());
        EXPECT_FALSE(h.window->isVisible());
        EXPECT_TRUE(QFile::exists(h.dir.filePath("HIDROVAL.INI")));
        // The .orig copy exists only when compacting ran, and no .tmp file is ever left behind.
        EXPECT_EQ(QFile::exists(h.dir.filePath("HIDROVAL.orig.sqlite")), compact == 1);
        EXPECT_FALSE(QFile::exists(h.dir.filePath("HIDROVAL.tmp.sqlite")));
        if (compact == 1) {
            QFile previous(h.dir.filePath("HIDROVAL.orig.sqlite"));
            ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
            // The kept copy is byte-for-byte the file as it was before close.
            EXPECT_EQ(previous.readAll(), before);
            Database db("after-close");
            // The compacted file must still open on a separate connection and hold station E1.
            ASSERT_NO_THROW(db.openFile(h.dir.filePath("HIDROVAL.sqlite")));
            EXPECT_EQ(QueryFirstValue(db, "SELECT Codigo FROM Tbl_Estaciones WHERE ID = 1"), QStringLiteral("E1"));
        }
    }
}

TEST_F(MainWindowTest, TheStationsHistoryFollowsAnEditOfItsSamplesMadeElsewhere)
{
    // The history chart of station 1 shown once: its sample has no stored index yet.
    window->setCurrentTab(MainScreen::Tab::Stations);
    StationHistoryPanel* history = harness->stationsTab()->historyPanel();
    // Clicked only while the panel is hidden.
    if (history->isHidden())
        harness->stationsTab()->historyButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->isVisible(); }, 2000));
    ASSERT_EQ(history->history().stationId, 1);
    // The station's only sample has no stored index yet, so the chart has no points.
    EXPECT_TRUE(history->history().points.empty());

    // On the samples tab a line's quantity changes: the sample's results are stored.
    window->setCurrentTab(MainScreen::Tab::Samples);
    harness->taxaEntry()->lines().commands().changeQuantity(1, QStringLiteral("30"));
    // Changing a line's quantity stores the sample's results at once.
    const QVariant stored = QueryFirstValue(data().connection, "SELECT R_IMEERA_B FROM Tbl_Muestra WHERE ID=1");
    ASSERT_FALSE(stored.isNull());

    // Back on the stations tab the chart shows them, and again after the undo.
    window->setCurrentTab(MainScreen::Tab::Stations);
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->isVisible(); }, 2000));
    // Back on the stations tab the chart shows one point, equal to the stored index.
    ASSERT_EQ(history->history().points.size(), 1u);
    EXPECT_DOUBLE_EQ(history->history().points.front().index, stored.toDouble());
    window->findChild<HeaderBar*>()->undoAction()->trigger();
    // Undoing the quantity change removes the stored index, and the point goes with it.
    EXPECT_TRUE(history->history().points.empty());
}

TEST_F(MainWindowTest, ALongSampleCodeShowsItsBeginning)
{
    // Written behind the records' back, so refresh is needed before the record sees the new code.
    data().connection.exec("UPDATE Tbl_Muestra SET CodMuestra='PUNA-12-15/10/2019-verano' WHERE ID=2");
    data().samples.refresh();
    window->setCurrentTab(MainScreen::Tab::Samples);
    harness->rules().openSample(2);
    auto* code = find<QLineEdit>("DBEdit9");
    ASSERT_EQ(code->text(), "PUNA-12-15/10/2019-verano");
    // The cursor stays at 0, so the field shows the code's beginning, not its end.
    EXPECT_EQ(code->cursorPosition(), 0) << "the station's code, where the field begins, stays in view";
}
