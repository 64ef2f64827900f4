#pragma once
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QVariant>

#include "ui/common/TypedNumber.h"

#include <functional>
#include <memory>
#include <vector>

class RecordCursor;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Ties editing controls to the fields of one cursor's record (by the column's name),
// the way data-aware controls work: each shows its field of the current record and follows every move; typing
// into one starts editing the record when the set's automatic edit switch is on
// (and is refused when it is off), and the typed value goes into the field.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(RecordCursor& records, QObject* parent = nullptr);

    // caption: the field's name on the form, which a refusal of what was typed uses.
    // A number field is read as `reading` says when the control is left; a text that
    // is no number is refused with a message, stays in the control for the user to
    // correct, and keeps being refused (a post or a move raising DatabaseError) until
    // corrected, the edit cancelled or the record left.
    void bindLineEdit(QLineEdit* edit, const QString& field, const QString& caption,
                      NumberReading reading = NumberReading::Locale);
    void bindReadOnly(QLineEdit* edit, const QString& field);
    void bindMemo(QPlainTextEdit* memo, const QString& field);
    // An editable pick list: the text is the value.
    void bindComboText(QComboBox* combo, const QString& field);
    // Buttons of a radio group, each with the value it stores.
    void bindRadioGroup(QButtonGroup* group, const QString& field, const QList<QVariant>& values);
    void bindDate(QDateEdit* edit, const QString& field);
    // A drop-down whose items carry the stored value as their user data.
    void bindLookupCombo(QComboBox* combo, const QString& field);
    // A picture held in a binary column.
    void bindPicture(QLabel* label, const QString& field);

    // Writes what is still pending in a control into its field (numbers are read when
    // the control is left, so a post must collect them first). Raises DatabaseError,
    // with the form's words, for a number field holding no number.
    void commitPending();
    // Shows the current record's values again.
    void refresh();

    // Called after the user changed a radio group, the date or the lookup.
    std::function<void(const QString& field)> userChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        std::function<void()> show;
        std::function<void()> commit; // empty when values are written at once
        // Set while the control shows typed text not yet in the record.
        std::shared_ptr<bool> pending;
        bool editable = true;
    };
    // Typed text that no longer belongs to the record shown (another record, the edit
    // ended, the field set from elsewhere) is dropped; an empty field drops all.
    void dropTyped(const QString& field = QString());
    bool beginEdit();
    // A value the user picked from a group, a date or a list: starts the edit, writes
    // the value when it differs and tells userChanged.
    void pick(const QString& field, const QVariant& value, bool tellWhenSame);
    void write(const QString& field, const QVariant& value);
    void updateReadOnly();

    RecordCursor& set;
    std::vector<Binding> bindings;
    bool showing = false;
    bool showingRefusal = false;
    // Line edits whose focus went with their window (to a message box, another
    // program) since they last had it.
    QSet<QObject*> leftWithTheWindow;
};
