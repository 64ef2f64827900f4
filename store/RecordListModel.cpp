/*
 * Adapts a RecordCursor to Qt's table model. The cursor's signals become model resets, row
 * inserts, row removals and data changes, while knownRows holds the row count the views were last
 * told. A subclass gives cell values and says which columns hold numbers and which can be written.
 * Withholding shows zero rows until the rows are released. Edits go back through the cursor after
 * it has moved to the edited record.
 */
#include "store/RecordListModel.h"

#include "store/DateText.h"

#include <QLocale>

RecordListModel::RecordListModel(RecordCursor* cursor, QList<Column> cols, QObject* parent)
    : QAbstractTableModel(parent), columns(std::move(cols)), records(cursor)
{
    knownRows = records->recordCount();
    connect(records, &RecordCursor::dataReset, this, [this] {
        beginResetModel();
        // Called between the begin and the end of the reset, so a subclass can rebuild its columns
        // before any view asks for the new shape.
        columnsReset();
        knownRows = withheld ? 0 : records->recordCount();
        endResetModel();
    });
    connect(records, &RecordCursor::rowInserted, this, [this](int row) {
        if (withheld)
            return;
        beginInsertRows({}, row, row);
        // The count is read back from the cursor rather than incremented, so it stays equal to the
        // cursor's own after the insert.
        knownRows = records->recordCount();
        endInsertRows();
    });
    connect(records, &RecordCursor::rowRemoved, this, [this](int row) {
        // Rows at or past knownRows were never announced to the views. While rows are withheld
        // knownRows is 0, so every removal is ignored.
        if (row >= knownRows)
            return;
        beginRemoveRows({}, row, row);
        knownRows = records->recordCount();
        endRemoveRows();
    });
    connect(records, &RecordCursor::rowChanged, this, [this](int row) {
        if (row >= 0 && row < knownRows && !columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
    });
    connect(records, &RecordCursor::currentChanged, this, &RecordListModel::currentRowChanged);
}

void RecordListModel::withholdRows()
{
    if (withheld)
        return;
    beginResetModel();
    withheld = true;
    knownRows = 0;
    endResetModel();
}

void RecordListModel::releaseRows()
{
    if (!withheld)
        return;
    beginResetModel();
    withheld = false;
    knownRows = records->recordCount();
    endResetModel();
}

void RecordListModel::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= columns.size())
        return;
    columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : knownRows;
}

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns.size())
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        // A column with a shown function is left-aligned even when its stored value is a number,
        // since the converted value is what appears.
        const bool number = !columns[column].shown && isNumberColumn(column);
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = cellValue(index.row(), column);
    if (role == Qt::DisplayRole && columns[column].shown)
        return columns[column].shown(v);
    // Group separators are left out so the text reads back as one number. The 'g' format with 15
    // significant digits keeps 1234.5678 whole, where the default six digits would give 1234.57.
    if (role == Qt::EditRole && v.typeId() == QMetaType::Double) {
        // Edited as text in the user's locale, with every decimal it holds.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'g', 15);
    }
    if (role == Qt::DisplayRole && !v.isNull()) {
        if (v.typeId() == QMetaType::QDate)
            return DisplayDateText(v.toDate());
        if (v.typeId() == QMetaType::Double)
            return QLocale().toString(v.toDouble(), 'g', 15);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    }
    return v;
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns.size() ? QVariant(columns[section].title) : QVariant();
    return QVariant();
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || readOnly || records->isReadOnly())
        return f;
    // A writable column is editable only when the cursor is already editing or may start editing
    // by itself, the same cases setData can carry out.
    if (isWritableColumn(index.column()) && (records->autoEdit() || records->isEditing()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() >= columns.size()
        || !isWritableColumn(index.column()))
        return false;
    // The cursor moves to the edited row first, since setFieldValue writes into its current
    // record. If the move is refused, the edit is rejected.
    if (index.row() != records->position() && !records->moveTo(index.row()))
        return false;
    if (!records->isEditing()) {
        // With automatic edit off, a record that is not already being edited cannot take the
        // value.
        if (!records->autoEdit() || !records->edit())
            return false;
    }
    // True is returned once the value has been handed to the cursor.
    records->setFieldValue(columns[index.column()].field, value);
    return true;
}
