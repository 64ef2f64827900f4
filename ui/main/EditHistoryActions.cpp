/*
 * Binds the program menu's undo and redo actions to the session's edit history. The constructor
 * gives them keys and connects them, and showNames keeps their text and enabled state in step with
 * the history's changed signal. undo and redo both go through step. step commits typed field
 * values, checks that edits may be left, runs one history step, and then shows the rows it touched
 * while row notices are held. A std::exception thrown along the way is shown in a message box
 * instead of leaving the slot.
 */
#include "ui/main/EditHistoryActions.h"

#include "rules/HistoryStep.h"
#include "rules/MainSession.h"
#include "store/DatabaseError.h"
#include "store/EditHistory.h"

#include <QAction>
#include <QKeySequence>
#include <QMessageBox>
#include <QWidget>

EditHistoryActions::EditHistoryActions(MainSession& s, RecordRules& r, MainScreen& sc, QWidget* w, QAction* undo,
                                       QAction* redo)
    : QObject(w), session(s), rules(r), screen(sc), window(w), undoAction(undo), redoAction(redo)
{
    undoAction->setShortcut(QKeySequence::Undo);
    // Redo gets two shortcuts, Ctrl+Y and Ctrl+Shift+Z. Undo gets the platform's standard undo
    // key.
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // With Qt::WindowShortcut the keys act wherever the focus is inside the window, not only while
    // the menu is open.
    for (QAction* action : {undoAction, redoAction})
        action->setShortcutContext(Qt::WindowShortcut);
    // The menu is shown only on demand: the window carries the keys.
    window->addAction(undoAction);
    window->addAction(redoAction);
    connect(undoAction, &QAction::triggered, this, &EditHistoryActions::undo);
    connect(redoAction, &QAction::triggered, this, &EditHistoryActions::redo);
    // Each change of the history renames and re-enables both actions. The direct call below sets
    // them for the history as it already is.
    connect(&session.data.history, &EditHistory::changed, this, &EditHistoryActions::showNames);
    showNames();
}

void EditHistoryActions::showNames()
{
    const EditHistory& history = session.data.history;
    undoAction->setEnabled(history.canUndo());
    // The name comes from the history's label: a label "X" gives "Deshacer X", and with nothing to
    // undo the bare word stays.
    undoAction->setText(history.canUndo() ? QStringLiteral("Deshacer %1").arg(history.undoLabel())
                                          : QStringLiteral("Deshacer"));
    redoAction->setEnabled(history.canRedo());
    redoAction->setText(history.canRedo() ? QStringLiteral("Rehacer %1").arg(history.redoLabel())
                                          : QStringLiteral("Rehacer"));
}

void EditHistoryActions::undo()
{
    step(true);
}

void EditHistoryActions::redo()
{
    step(false);
}

void EditHistoryActions::step(bool undoing)
{
    EditHistory& history = session.data.history;
    // undo and redo are public and may be called while the action is off, so the history is
    // checked again here. With no step there is nothing to do.
    if (undoing ? !history.canUndo() : !history.canRedo())
        return;
    // The bar is chosen from the tab shown before the step runs.
    const MainScreen::Bar bar =
        screen.currentTab() == MainScreen::Tab::Stations ? MainScreen::Bar::Stations : MainScreen::Bar::Samples;
    // The step's rows are announced once the tables rest where it leaves them.
    RowChangeNotices::Hold notices(session.data.notices);
    EditHistory::Step done;
    try {
        // What is typed into a field counts as a change of its record.
        screen.commitSampleFields();
        screen.commitStationFields();
        // When edits cannot be left, the user is told why and the history is not touched.
        if (!LeaveEditsForHistoryStep(session.data)) {
            QMessageBox::information(window, QStringLiteral("HIDROVAL"), PendingEditText());
            return;
        }
        done = undoing ? history.undo() : history.redo();
    } catch (const std::exception& e) {
        QMessageBox::critical(window, QStringLiteral("HIDROVAL"), QString::fromUtf8(e.what()));
        return;
    }
    // A step not done returns without message when its refusal is empty, and with a warning
    // otherwise.
    if (!done.done) {
        if (!done.refusal.isEmpty())
            QMessageBox::warning(window, QStringLiteral("HIDROVAL"), done.refusal);
        return;
    }
    try {
        ShowRowsAfterHistoryStep(session.data, rules, screen, done.rows);
        notices.release();
    } catch (const std::exception& e) {
        QMessageBox::critical(window, QStringLiteral("HIDROVAL"), QString::fromUtf8(e.what()));
    }
    if (afterStep)
        afterStep();
    screen.showWarning(bar, (undoing ? UndoneText(done.label) : RedoneText(done.label)).toHtmlEscaped());
}
