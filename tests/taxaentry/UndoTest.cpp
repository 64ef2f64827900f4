/*
 * Drives a main window harness on a freshly seeded two-station database: each test makes edits
 * through the window's data objects, rules and widgets, then checks that Ctrl+Z and Ctrl+Y restore
 * whole table dumps taken before and after. The fixture's start() builds a new harness with
 * confirmations answered yes, and press() sends keys to the window's shortcuts instead of to a
 * focused text field. The table-driven test calls start() for each case, so every edit begins from
 * the same database and an empty history. Other tests cover a field's own undo against the
 * program's, a 43-sample paste undone as one entry, and refused undos.
 */
#include "rules/StationLocation.h"
#include "store/EditHistory.h"
#include "tests/support/FieldPaste.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TableDump.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DataNavigator.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/SampleLinesGrid.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/StationsTab.h"

#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The window's edits, each undone and redone by the keys a person presses: after
// Ctrl+Z every table and column is what it was before the edit, after Ctrl+Y what the
// edit left.
class UndoTest : public ::testing::Test {
public:
    void SetUp() override { start(); }
    // A window on a fresh copy of the small database.
    void start()
    {
        // Resetting first destroys the previous window before the new one is built; assigning
        // straight away would construct the new harness while the old one still existed.
        harness.reset();
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(),
                                                      &MainWindowHarness::seedTwoStations);
        ASSERT_TRUE(harness->started);
        // Every confirmation question is answered yes, so deletions and other confirmed edits go
        // ahead without a modal box stopping the test.
        harness->window->askConfirmation = [](const QString&) { return true; };
        harness->window->activateWindow();
        harness->window->setFocus();
    }

    // The keys reach the window as a person's do: through its shortcuts, with no text
    // field holding the focus (a field keeps Ctrl+Z for its own text while its record is
    // being edited).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // The offscreen platform leaves a closed dialog the active window; a window
        // manager gives the activation back to the main window.
        QApplication::setActiveWindow(harness->window.get());
        // The EXPECT records a failure if the window never becomes active, but the key is still
        // sent.
        EXPECT_TRUE(QTest::qWaitForWindowActive(harness->window.get()));
        QWidget* target = QApplication::focusWidget();
        // A widget with input method enabled, such as a QLineEdit, would take Ctrl+Z for its own
        // text, so the focus moves to the window and the key reaches the shortcuts. No focus at
        // all takes the same path.
        if (!target || target->testAttribute(Qt::WA_InputMethodEnabled)) {
            harness->window->setFocus();
            target = harness->window.get();
        }
        QTest::keyClick(target, key, modifiers);
        // Lets events posted by the shortcut run before the caller dumps the tables.
        QCoreApplication::processEvents();
    }
    // Both actions are found through the HeaderBar child; the tests read their enabled state and
    // their menu text.
    QAction* undoAction() const { return harness->window->findChild<HeaderBar*>()->undoAction(); }
    QAction* redoAction() const { return harness->window->findChild<HeaderBar*>()->redoAction(); }
    const Database& db() { return harness->data().connection; }
    void goToSample(int id)
    {
        harness->window->setCurrentTab(MainScreen::Tab::Samples);
        ASSERT_TRUE(harness->data().samples.moveToId(id));
    }

protected:
    std::unique_ptr<MainWindowHarness> harness;
};

// Pairs the start of the undo action's expected text with the edit that should produce it.
struct WindowEdit {
    const char* label; // "Deshacer …" as the menu shows it
    std::function<void(UndoTest&, MainWindowHarness&)> edit;
};

TEST_F(UndoTest, EveryKindOfEditIsUndoneAndRedoneExactly)
{
    const std::vector<WindowEdit> cases = {
        {"Deshacer modificar la línea de", [](UndoTest& t, MainWindowHarness& h) {
             t.goToSample(1);
             // Edit mode is entered only when the record is not already in it, so the case behaves
             // the same whichever state the window left it in.
             if (!h.data().samples.isEditing())
                 h.data().samples.edit();
             // Typed into the grid's quantity cell, as the user does.
             QAbstractItemModel* grid = h.samplesTab()->linesGrid()->model();
             // Row 0, column 1 of the lines grid's model. setData goes through the model as a
             // typed cell would, rather than writing to the lines table directly.
             ASSERT_TRUE(grid->setData(grid->index(0, 1), QStringLiteral("9")));
         }},
        {"Deshacer añadir", [](UndoTest& t, MainWindowHarness& h) {
             t.goToSample(2);
             if (!h.data().samples.isEditing())
                 h.data().samples.edit();
             ASSERT_TRUE(h.taxaEntry()->lines().AddSampleLine(1101, 2.0));
         }},
        {"Deshacer borrar la línea de", [](UndoTest& t, MainWindowHarness& h) {
             t.goToSample(1);
             // Selects the first line of sample 1 so that removeCurrent has a line to remove.
             h.data().lines.setCurrentRow(0);
             ASSERT_TRUE(h.taxaEntry()->lines().commands().removeCurrent());
         }},
        {"Deshacer borrar todas las líneas", [](UndoTest& t, MainWindowHarness& h) {
             t.goToSample(1);
             h.taxaEntry()->lines().removeAllLines();
         }},
        {"Deshacer recalcular el muestreo E1-a", [](UndoTest& t, MainWindowHarness& h) {
             t.goToSample(1);
             h.samplesTab()->recalcButton()->click();
         }},
        {"Deshacer modificar el muestreo E1-b", [](UndoTest& t, MainWindowHarness& h) {
             t.goToSample(2);
             SampleRecords& samples = h.data().samples;
             if (!samples.isEditing())
                 samples.edit();
             samples.setFieldValue("Autor", "Otra persona");
             samples.post();
         }},
        {"Deshacer borrar el muestreo E1-a", [](UndoTest& t, MainWindowHarness& h) {
             t.goToSample(1);
             h.data().samples.checkBrowseMode();
             h.rules().deleteSample();
         }},
        {"Deshacer crear un muestreo", [](UndoTest& t, MainWindowHarness& h) {
             // Sample 3 is current when the new sample is created.
             t.goToSample(3);
             h.data().samples.checkBrowseMode();
             h.rules().newSample();
         }},
        {"Deshacer modificar la estación E2", [](UndoTest&, MainWindowHarness& h) {
             h.window->setCurrentTab(MainScreen::Tab::Stations);
             StationRecords& stations = h.data().stations;
             stations.moveToId(2);
             if (!stations.isEditing())
                 stations.edit();
             stations.setFieldValue("Nombre", "Dos bis");
             stations.post();
         }},
        {"Deshacer mover la estación E1", [](UndoTest&, MainWindowHarness& h) {
             h.window->setCurrentTab(MainScreen::Tab::Stations);
             StationRecords& stations = h.data().stations;
             stations.moveToId(1);
             // The move must be accepted before post() writes it.
             ASSERT_TRUE(MoveStationTo(stations, -0.25, -78.5));
             stations.post();
         }},
        {"Deshacer borrar la estación E1", [](UndoTest&, MainWindowHarness& h) {
             h.window->setCurrentTab(MainScreen::Tab::Stations);
             StationRecords& stations = h.data().stations;
             stations.moveToId(1);
             stations.checkBrowseMode();
             stations.remove();
         }},
    };
    for (const WindowEdit& c : cases) {
        SCOPED_TRACE(c.label);
        // Restarting for each case gives it the fresh database and an empty history. Without it,
        // the earlier cases' entries would still be on the undo stack, and the label and redo
        // checks below would see them.
        start();
        const TableDump before = DumpTables(db());
        c.edit(*this, *harness);
        const TableDump after = DumpTables(db());
        // Guards against an edit that wrote nothing, for which the undo comparison would pass
        // trivially.
        ASSERT_FALSE(before == after) << "the edit wrote nothing";
        ASSERT_TRUE(undoAction()->isEnabled());
        EXPECT_TRUE(undoAction()->text().startsWith(QString::fromUtf8(c.label))) << undoAction()->text().toStdString();
        // A new edit leaves nothing to redo.
        EXPECT_FALSE(redoAction()->isEnabled());

        // Records any message box shown while the watch lives; an empty last() means none
        // appeared.
        MessageBoxWatch boxes; // none should come
        press(Qt::Key_Z);
        EXPECT_TRUE(DumpTables(db()) == before) << DifferingTables(DumpTables(db()), before).join(',').toStdString();
        EXPECT_EQ(boxes.last().toStdString(), "");
        EXPECT_TRUE(redoAction()->isEnabled());
        // mid(9) drops "Deshacer " (nine characters, space included): "Deshacer añadir" gives
        // "añadir", and the redo text must start with "Rehacer añadir".
        EXPECT_TRUE(redoAction()->text().startsWith(QStringLiteral("Rehacer ") + QString::fromUtf8(c.label).mid(9)));

        press(Qt::Key_Y);
        EXPECT_TRUE(DumpTables(db()) == after) << DifferingTables(DumpTables(db()), after).join(',').toStdString();
        // Ctrl+Shift+Z redoes as well: undo once more and redo that way.
        press(Qt::Key_Z);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(DumpTables(db()) == after) << DifferingTables(DumpTables(db()), after).join(',').toStdString();
    }
}

// The 43 field samples pasted through the assistant, then Ctrl+Z: exactly the
// samples, lines and stations the paste created are gone, and the window shows the
// database as it was.
// The focus stays in the last field typed into when the record is saved with the
// navigator: Ctrl+Z there undoes the save, while during the edit it undoes the typing.
TEST_F(UndoTest, CtrlZInAFieldIsTheFieldsWhileEditingAndTheProgramsOnceSaved)
{
    harness->window->setCurrentTab(MainScreen::Tab::Stations);
    StationRecords& stations = harness->data().stations;
    ASSERT_TRUE(stations.moveToId(2));
    // The station name field, found by the object name it carries in the stations tab.
    auto* name = harness->stationsTab()->findChild<QLineEdit*>("DBEdit3");
    ASSERT_NE(name, nullptr);
    const TableDump before = DumpTables(db());
    QApplication::setActiveWindow(harness->window.get());
    name->setFocus();
    // Moves the cursor to the end without selecting, so the typed " bis" is appended to the
    // current name.
    name->end(false);
    QTest::keyClicks(name, " bis");
    ASSERT_TRUE(stations.isEditing());
    // Sent to the field itself rather than through press(), so the QLineEdit's own undo handles
    // the key while the record is being edited.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(name->text(), "Dos bis") << "the field undid its typing";
    EXPECT_TRUE(stations.isEditing());
    EXPECT_FALSE(undoAction()->isEnabled()) << "nothing of the program's was undone";
    // Selecting all before typing replaces the whole text, so the field holds exactly "Dos bis".
    name->selectAll();
    QTest::keyClicks(name, "Dos bis");

    // Saved with the navigator's Post button; the focus stays in the name field, as the next
    // assert requires.
    harness->stationsTab()->navigatorBar()->button(DataNavigator::Post)->click();
    ASSERT_FALSE(stations.isEditing());
    ASSERT_TRUE(name->hasFocus());
    const TableDump saved = DumpTables(db());
    ASSERT_FALSE(saved == before);
    // The same key in the same field now reaches the program's undo, because the record is no
    // longer being edited.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(DumpTables(db()) == before) << "the save was undone";
    // After the undo, the field shows the name held by the current record.
    EXPECT_EQ(name->text(), stations.record().name);
    QTest::keyClick(name, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(DumpTables(db()) == saved) << "and redone";
}

TEST_F(UndoTest, APasteOfTheFieldSamplesIsUndoneAsOne)
{
    harness->window->setCurrentTab(MainScreen::Tab::Samples);
    const TableDump before = DumpTables(db());
    bool shown = false;
    // When a ClipboardAssistant opens modally, the callback clicks its paste button; shown proves
    // the assistant was reached at all.
    ModalDialogWatch<ClipboardAssistant> watch([&](ClipboardAssistant& assistant) {
        shown = true;
        QTest::mouseClick(assistant.pasteButton, Qt::LeftButton);
    });
    harness->taxaEntry()->pasteText(FieldSamplesPasteText());
    ASSERT_TRUE(shown);
    const TableDump after = DumpTables(db());
    // The 3 seeded samples plus the 43 pasted ones make 46, the count checked again after the
    // redo.
    ASSERT_EQ(after.value("Tbl_Muestra").size(), 3 + 43);
    // The whole paste is a single history entry naming all 43 samples.
    EXPECT_EQ(undoAction()->text(), "Deshacer pegar 43 muestreos");

    {
        MessageBoxWatch boxes;
        press(Qt::Key_Z);
        EXPECT_EQ(boxes.last(), QString()) << "no refusal";
    }
    EXPECT_TRUE(DumpTables(db()) == before) << DifferingTables(DumpTables(db()), before).join(',').toStdString();
    // The counts come from the window's record sets, not from the tables, so the lists the user
    // sees are checked as well.
    EXPECT_EQ(harness->data().samples.recordCount(), 3) << "the samples list no longer shows them";
    EXPECT_EQ(harness->data().stations.recordCount(), 2);
    EXPECT_EQ(redoAction()->text(), "Rehacer pegar 43 muestreos");

    press(Qt::Key_Y);
    EXPECT_TRUE(DumpTables(db()) == after) << DifferingTables(DumpTables(db()), after).join(',').toStdString();
    EXPECT_EQ(harness->data().samples.recordCount(), 46);
}

TEST_F(UndoTest, RefusedWhileARecordHasChangesOrWhenAnotherProgramChangedTheRows)
{
    goToSample(2);
    SampleRecords& samples = harness->data().samples;
    if (!samples.isEditing())
        samples.edit();
    // One saved change gives the history an entry to undo; "edited" is the database right after
    // it.
    samples.setFieldValue("Autor", "Primera");
    samples.post();
    const TableDump edited = DumpTables(db());

    // A change being typed stops the undo, and stays.
    samples.edit();
    // An unsaved value is left in the record being edited.
    samples.setFieldValue("Observaciones", "a medio escribir");
    {
        MessageBoxWatch boxes;
        // Triggered directly on the action, without the key path. The short wait lets the
        // refusal's message box be shown and recorded.
        undoAction()->trigger();
        QTest::qWait(50);
        EXPECT_EQ(boxes.last(), "Guarde o cancele los cambios del registro en edición antes de deshacer o rehacer.");
    }
    // The refused undo left the typed but unsaved value in place.
    EXPECT_EQ(samples.fieldValue("Observaciones").toString(), "a medio escribir");
    samples.cancel();
    // Once the edit is cancelled, the tables still hold the saved change, so the refused undo
    // wrote nothing.
    EXPECT_TRUE(DumpTables(db()) == edited) << DifferingTables(DumpTables(db()), edited).join(',').toStdString();

    // Another program changed the sample since: nothing is written, the history stays.
    {
        // A second connection with its own connection name, opened on the same file, changes
        // sample 2 behind the window's back. It is destroyed at the end of this block.
        Database other(QStringLiteral("another-program"));
        other.openFile(db().filePath());
        other.exec("UPDATE Tbl_Muestra SET Autor='Otra' WHERE ID=2");
    }
    const TableDump changed = DumpTables(db());
    {
        MessageBoxWatch boxes;
        undoAction()->trigger();
        QTest::qWait(50);
        // The refusal names the history entry and the id of the sample that changed.
        EXPECT_TRUE(boxes.last().startsWith("No se puede deshacer «modificar el muestreo E1-b»: el muestreo 2 ha cambiado"))
            << boxes.last().toStdString();
    }
    EXPECT_TRUE(DumpTables(db()) == changed) << DifferingTables(DumpTables(db()), changed).join(',').toStdString();
    // The entry stays on the history, so undo remains available.
    EXPECT_TRUE(undoAction()->isEnabled());
}

} // namespace
