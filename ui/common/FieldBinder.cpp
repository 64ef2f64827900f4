#include "ui/common/FieldBinder.h"

#include "store/DataSet.h"
#include "store/DatabaseError.h"
#include "store/DateText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace {

QString displayText(const DataSet& set, const QString& field)
{
    const QVariant v = set.value(field);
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

bool isNumeric(const DataSet& set, const QString& field)
{
    const FieldType t = set.field(field).type;
    return t == FieldType::Double || t == FieldType::Integer || t == FieldType::SmallInt;
}

} // namespace

FieldBinder::FieldBinder(DataSet& dataSet, QObject* parent) : QObject(parent), set(dataSet)
{
    connect(&set, &DataSet::currentChanged, this, &FieldBinder::refresh);
    connect(&set, &DataSet::dataReset, this, &FieldBinder::refresh);
    connect(&set, &DataSet::stateChanged, this, [this] {
        refresh();
        updateReadOnly();
    });
    connect(&set, &DataSet::valueChanged, this, [this](const QString&) {
        if (!showing)
            refresh();
    });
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
        set.setValue(field, value);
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
    const QVariant current = set.value(field);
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

void FieldBinder::bindLineEdit(QLineEdit* edit, const QString& field)
{
    const bool numeric = set.isActive() ? isNumeric(set, field) : false;
    auto pending = std::make_shared<bool>(false);
    Binding b;
    b.widget = edit;
    b.field = field;
    b.show = [this, edit, field, pending] {
        // What the user is typing stays as typed.
        if (edit->hasFocus() && (*pending || set.isModified(field)))
            return;
        *pending = false;
        edit->setText(set.isActive() ? displayText(set, field) : QString());
    };
    connect(edit, &QLineEdit::textEdited, this, [this, field, numeric, pending](const QString& text) {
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
    b.commit = [this, edit, field, pending] {
        if (!*pending || !set.isEditing())
            return;
        *pending = false;
        write(field, edit->text().trimmed().isEmpty() ? QVariant() : QVariant(edit->text().trimmed()));
    };
    connect(edit, &QLineEdit::editingFinished, this, [commit = b.commit] { commit(); });
    bindings.push_back(b);
}

void FieldBinder::bindReadOnly(QLineEdit* edit, const QString& field)
{
    edit->setReadOnly(true);
    Binding b;
    b.widget = edit;
    b.field = field;
    b.editable = false;
    b.show = [this, edit, field] { edit->setText(set.isActive() ? displayText(set, field) : QString()); };
    bindings.push_back(b);
}

void FieldBinder::bindMemo(QPlainTextEdit* memo, const QString& field)
{
    Binding b;
    b.widget = memo;
    b.field = field;
    b.show = [this, memo, field] {
        const QString text = set.isActive() ? set.asString(field) : QString();
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    };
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
    Binding b;
    b.widget = combo;
    b.field = field;
    b.show = [this, combo, field] {
        const QString text = set.isActive() ? set.asString(field) : QString();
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
        if (set.asString(field) != text)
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
        const QVariant v = set.isActive() ? set.value(field) : QVariant();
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
    b.show = [this, edit, field] {
        const QDate d = set.isActive() ? set.asDate(field) : QDate();
        edit->setDate(d.isValid() ? d : edit->minimumDate());
    };
    connect(edit, &QDateEdit::dateChanged, this, [this, edit, field](const QDate& date) {
        pick(field, date == edit->minimumDate() ? QVariant() : QVariant(date), false);
    });
    bindings.push_back(b);
}

void FieldBinder::bindLookupCombo(QComboBox* combo, const QString& field)
{
    Binding b;
    b.widget = combo;
    b.field = field;
    b.show = [this, combo, field] {
        const QVariant v = set.isActive() ? set.value(field) : QVariant();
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
        const QByteArray bytes = set.isActive() ? set.value(field).toByteArray() : QByteArray();
        QPixmap pm;
        if (!bytes.isEmpty() && pm.loadFromData(bytes))
            label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            label->setPixmap(QPixmap());
    };
    bindings.push_back(b);
}
