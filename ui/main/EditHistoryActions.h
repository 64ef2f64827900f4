#pragma once
#include <QObject>

#include <functional>

class QAction;
class QWidget;
class MainScreen;
class RecordRules;
struct MainSession;

// "Deshacer …" and "Rehacer …" of the program menu, with Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z anywhere in the window (a text field being typed in keeps the keys for
// its own text). Each names the edit it acts on, and is off when there is none. A step
// refused (a record being edited, rows changed since by someone else) is explained and
// writes nothing.
class EditHistoryActions : public QObject {
    Q_OBJECT
public:
    EditHistoryActions(MainSession& session, RecordRules& rules, MainScreen& screen, QWidget* window, QAction* undo,
                       QAction* redo);

    // Called after a step has put the tables on their records: what the window shows
    // besides them (the fields of each tab) follows.
    std::function<void()> afterStep;

    void undo();
    void redo();

private:
    void step(bool undoing);
    void showNames();

    MainSession& session;
    RecordRules& rules;
    MainScreen& screen;
    QWidget* window;
    QAction* undoAction;
    QAction* redoAction;
};
