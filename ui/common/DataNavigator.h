#pragma once
#include <QWidget>

#include <functional>

class RecordCursor;
class FieldBinder;
class QToolButton;

// A record navigator: first, previous, next, last, insert, delete, edit, post and
// cancel, each enabled when it applies to the set's state and position.
class DataNavigator : public QWidget {
    Q_OBJECT
public:
    // hints: the nine button hints, in the order of the buttons.
    DataNavigator(RecordCursor& records, const QString& objectName, const QStringList& hints, QWidget* parent = nullptr);
    // The controls whose pending values a post must collect first.
    void setBinder(FieldBinder* binder) { fieldBinder = binder; }
    // What the insert, delete, post and cancel buttons do: the commands of the
    // table's rules (the set's own operations until they are given).
    struct Commands {
        std::function<bool()> insert, remove, post, cancel;
    };
    void setCommands(Commands commands) { given = std::move(commands); }
    QToolButton* button(int index) const { return buttons.value(index); }

    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };

private:
    void updateButtons();
    RecordCursor& set;
    FieldBinder* fieldBinder = nullptr;
    Commands given;
    QList<QToolButton*> buttons;
};
