#include "ui/common/FieldBinder.h"

#include "store/RecordCursor.h"
#include "ui/common/DateTyping.h"
#include "store/DatabaseError.h"
#include "store/DateText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <cmath>

namespace {

QString displayText(const RecordCursor& set, const QString& field)
{
    const QVariant v = set.fieldValue(field);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        // Grouping would not read back as the same number once edited.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'g', 15);
    }
    if (v.typeId() == QMetaType::QDate)
        return DisplayDateText(v.toDate());
    return v.toString();
}

bool isNumeric(const RecordCursor& set, const QString& field)
{
    const RecordCursor::FieldKind kind = set.fieldKind(field);
    return kind == RecordCursor::FieldKind::Number || kind == RecordCursor::FieldKind::WholeNumber;
}

QString textOf(const RecordCursor& set, const QString& field)
{
    const QVariant v = set.fieldValue(field);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

} // namespace

FieldBinder::FieldBinder(RecordCursor& records, QObject* parent) : QObject(parent), set(records)
{
    const auto otherRecord = [this] {
        dropTyped();
        refresh();
    };
    connect(&set, &RecordCursor::currentChanged, this, otherRecord);
    connect(&set, &RecordCursor::dataReset, this, otherRecord);
    connect(&set, &RecordCursor::stateChanged, this, [this] {
        if (!set.isEditing() && !showing)
            dropTyped();
        refresh();
        updateReadOnly();
    });
    connect(&set, &RecordCursor::valueChanged, this, [this](const QString& field) {
        if (showing)
            return;
        dropTyped(field);
        refresh();
    });
}

void FieldBinder::dropTyped(const QString& field)
{
    for (const Binding& b : bindings)
        if (b.pending && (field.isEmpty() || b.field.compare(field, Qt::CaseInsensitive) == 0))
            *b.pending = false;
}

bool FieldBinder::beginEdit()
{
    if (!set.isActive())
        return false;
    if (set.isEditing())
        return true;
    if (!set.autoEdit() || set.isEmpty())
        return false;
    // Entering edit state must not redraw the controls: the one being typed into
    // would lose the keystroke that started the edit.
    showing = true;
    bool started = false;
    try {
        started = set.edit();
    } catch (...) {
        showing = false;
        throw;
    }
    showing = false;
    return started;
}

void FieldBinder::write(const QString& field, const QVariant& value)
{
    showing = true;
    try {
        set.setFieldValue(field, value);
    } catch (const DatabaseError& e) {
        showing = false;
        refresh();
        throw;
    }
    showing = false;
}

void FieldBinder::pick(const QString& field, const QVariant& value, bool tellWhenSame)
{
    if (showing)
        return;
    if (!beginEdit()) {
        refresh();
        return;
    }
    const QVariant current = set.fieldValue(field);
    const bool differs = current.isNull() != value.isNull() || current.toString() != value.toString();
    if (differs)
        write(field, value);
    if ((differs || tellWhenSame) && userChanged)
        userChanged(field);
}

void FieldBinder::updateReadOnly()
{
    const bool writable = set.isEditing() || set.autoEdit();
    for (const Binding& b : bindings) {
        if (!b.widget || !b.editable)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(b.widget))
            e->setReadOnly(!writable);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget))
            m->setReadOnly(!writable);
    }
}

void FieldBinder::refresh()
{
    if (showing)
        return;
    showing = true;
    for (const Binding& b : bindings)
        if (b.widget)
            b.show();
    showing = false;
}

void FieldBinder::commitPending()
{
    for (const Binding& b : bindings)
        if (b.widget && b.commit)
            b.commit();
}

void FieldBinder::bindLineEdit(QLineEdit* edit, const QString& field, const QString& caption, NumberReading reading)
{
    const bool numeric = set.isActive() ? isNumeric(set, field) : false;
    auto pending = std::make_shared<bool>(false);
    Binding b;
    b.widget = edit;
    b.field = field;
    b.pending = pending;
    b.show = [this, edit, field, pending] {
        // What the user is typing stays as typed; so does a number refused, for the
        // user to correct, while the record is still being edited.
        if (edit->hasFocus() && (*pending || set.isFieldModified(field)))
            return;
        if (*pending && set.isEditing())
            return;
        *pending = false;
        edit->setText(set.isActive() ? displayText(set, field) : QString());
    };
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field, numeric, pending](const QString& text) {
        // Typing again is being back in the control, whether or not its window said so.
        leftWithTheWindow.remove(edit);
        if (!beginEdit()) {
            refresh();
            return;
        }
        const bool isNumber = numeric || (set.isActive() && isNumeric(set, field));
        if (isNumber)
            *pending = true; // a number half typed ("-", "1,") is read when the control is left
        else
            write(field, text);
    });
    b.commit = [this, edit, field, caption, pending, reading] {
        if (!*pending || !set.isEditing())
            return;
        const QString text = edit->text().trimmed();
        QVariant value;
        if (!text.isEmpty()) {
            const std::optional<double> number = ReadTypedNumber(text, reading);
            // Refused, the text stays pending: a post or a move asks again.
            if (!number)
                throw DatabaseError(TypedNumberRefusal(text, caption, reading));
            if (set.fieldKind(field) == RecordCursor::FieldKind::WholeNumber && *number != std::trunc(*number))
                throw DatabaseError(TypedWholeNumberRefusal(text, caption));
            value = *number;
        }
        *pending = false;
        write(field, value);
        // The value as the record now holds it: a coordinate typed in degrees and
        // minutes shows in decimal degrees, which confirms how it was read.
        edit->setText(displayText(set, field));
    };
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, commit = b.commit] {
        // Leaving the control (or Enter) says at once what was refused. Another window
        // taking the focus is no leaving: a message box that says so already (this
        // one, or the one of a post the refusal stopped) must not be followed by a
        // second.
        const bool leftWithItsWindow = leftWithTheWindow.remove(edit);
        if (showingRefusal || leftWithItsWindow)
            return;
        try {
            commit();
        } catch (const DatabaseError& e) {
            showingRefusal = true;
            QMessageBox::critical(edit->window(), QStringLiteral("Error"), e.message());
            showingRefusal = false;
        }
    });
    edit->installEventFilter(this);
    bindings.push_back(b);
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    // A field keeps Ctrl+Z and Ctrl+Y for its own text while its record is being
    // edited; once the record is saved or left (the focus often stays in the last
    // field typed into), the keys undo and redo the program's edits, as the window
    // does everywhere else.
    if (event->type() == QEvent::ShortcutOverride && !set.isEditing()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
            return true;
    }
    // Seen before the control itself handles the focus change (and says its editing
    // has finished).
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
        leftWithTheWindow.insert(watched);
    else if (event->type() == QEvent::FocusIn)
        leftWithTheWindow.remove(watched);
    return QObject::eventFilter(watched, event);
}

void FieldBinder::bindReadOnly(QLineEdit* edit, const QString& field)
{
    edit->setReadOnly(true);
    Binding b;
    b.widget = edit;
    b.field = field;
    b.editable = false;
    b.show = [this, edit, field] {
        edit->setText(set.isActive() ? displayText(set, field) : QString());
        // A code longer than the field shows its beginning (the station's code), not
        // its end.
        edit->setCursorPosition(0);
    };
    bindings.push_back(b);
}

void FieldBinder::bindMemo(QPlainTextEdit* memo, const QString& field)
{
    Binding b;
    b.widget = memo;
    b.field = field;
    b.show = [this, memo, field] {
        const QString text = set.isActive() ? textOf(set, field) : QString();
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    };
    memo->installEventFilter(this);
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field] {
        if (showing)
            return;
        if (!beginEdit()) {
            refresh();
            return;
        }
        write(field, memo->toPlainText());
    });
    bindings.push_back(b);
}

void FieldBinder::bindComboText(QComboBox* combo, const QString& field)
{
    combo->setEditable(true);
    combo->lineEdit()->installEventFilter(this);
    Binding b;
    b.widget = combo;
    b.field = field;
    b.show = [this, combo, field] {
        const QString text = set.isActive() ? textOf(set, field) : QString();
        if (combo->currentText() != text)
            combo->setEditText(text);
    };
    connect(combo, &QComboBox::currentTextChanged, this, [this, field](const QString& text) {
        if (showing)
            return;
        if (!beginEdit()) {
            refresh();
            return;
        }
        if (textOf(set, field) != text)
            write(field, text);
    });
    bindings.push_back(b);
}

void FieldBinder::bindRadioGroup(QButtonGroup* group, const QString& field, const QList<QVariant>& values)
{
    Binding b;
    b.widget = group->buttons().isEmpty() ? nullptr : group->buttons().first()->parentWidget();
    b.field = field;
    b.show = [this, group, field, values] {
        const QVariant v = set.isActive() ? set.fieldValue(field) : QVariant();
        group->setExclusive(false);
        const QList<QAbstractButton*> buttons = group->buttons();
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setChecked(!v.isNull() && i < values.size() && v.toString() == values[i].toString());
        group->setExclusive(true);
    };
    connect(group, &QButtonGroup::buttonClicked, this, [this, group, field, values](QAbstractButton* button) {
        const int i = int(group->buttons().indexOf(button));
        if (i >= 0 && i < values.size())
            pick(field, values[i], false);
    });
    bindings.push_back(b);
}

void FieldBinder::bindDate(QDateEdit* edit, const QString& field)
{
    // An empty date shows as a blank: the lowest date stands for it.
    edit->setMinimumDate(QDate(1800, 1, 1));
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setCalendarPopup(true);
    Binding b;
    b.widget = edit;
    b.field = field;
    // A date typed over the selected one is taken when the control is left (or Enter
    // pressed): taken at every keystroke, each partial date ("2/…" on the way to
    // "20/…") went into the record, and the record's redraw put the old day back
    // under the user's typing.
    edit->setKeyboardTracking(false);
    TypeDatesAsWritten(edit);
    auto valueOf = [edit](const QDate& date) { return date == edit->minimumDate() ? QVariant() : QVariant(date); };
    b.show = [this, edit, field] {
        const QDate d = set.isActive() ? set.fieldValue(field).toDate() : QDate();
        const QDate shown = d.isValid() ? d : edit->minimumDate();
        // What the user is typing stays as typed.
        if (edit->hasFocus() && edit->date() != shown && set.isEditing())
            return;
        edit->setDate(shown);
    };
    b.commit = [this, edit, field, valueOf] {
        if (!set.isActive() || set.isEmpty())
            return;
        // The text being typed is only read as a date when the control is left.
        edit->interpretText();
        const QVariant typed = valueOf(edit->date());
        const QVariant current = set.fieldValue(field);
        if (typed.isNull() != current.isNull() || typed.toDate() != current.toDate())
            pick(field, typed, false);
    };
    connect(edit, &QDateEdit::dateChanged, this, [this, field, valueOf](const QDate& date) {
        pick(field, valueOf(date), false);
    });
    bindings.push_back(b);
}

void FieldBinder::bindLookupCombo(QComboBox* combo, const QString& field)
{
    Binding b;
    b.widget = combo;
    b.field = field;
    b.show = [this, combo, field] {
        const QVariant v = set.isActive() ? set.fieldValue(field) : QVariant();
        const int i = v.isNull() ? -1 : combo->findData(v.toInt());
        combo->setCurrentIndex(i);
    };
    // Choosing from the list tells userChanged even when the station stays the same.
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
        if (index >= 0)
            pick(field, combo->itemData(index), true);
    });
    bindings.push_back(b);
}

void FieldBinder::bindPicture(QLabel* label, const QString& field)
{
    Binding b;
    b.widget = label;
    b.field = field;
    b.editable = false;
    b.show = [this, label, field] {
        const QByteArray bytes = set.isActive() ? set.fieldValue(field).toByteArray() : QByteArray();
        QPixmap pm;
        if (!bytes.isEmpty() && pm.loadFromData(bytes))
            label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            label->setPixmap(QPixmap());
    };
    bindings.push_back(b);
}
