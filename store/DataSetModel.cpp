#include "store/DataSetModel.h"

#include "store/DateText.h"

#include <QLocale>

DataSetModel::DataSetModel(DataSet* dataSet, QList<Column> cols, QObject* parent)
    : QAbstractTableModel(parent), set(dataSet), columns(std::move(cols))
{
    rebuildColumns();
    knownRows = set->recordCount();
    connect(set, &DataSet::dataReset, this, [this] {
        beginResetModel();
        rebuildColumns();
        knownRows = withheld ? 0 : set->recordCount();
        endResetModel();
    });
    connect(set, &DataSet::rowInserted, this, [this](int row) {
        if (withheld)
            return;
        beginInsertRows({}, row, row);
        knownRows = set->recordCount();
        endInsertRows();
    });
    connect(set, &DataSet::rowRemoved, this, [this](int row) {
        if (row >= knownRows)
            return;
        beginRemoveRows({}, row, row);
        knownRows = set->recordCount();
        endRemoveRows();
    });
    connect(set, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < knownRows && !columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
    });
    connect(set, &DataSet::currentChanged, this, &DataSetModel::currentRowChanged);
}

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : DataSetModel(dataSet, {}, parent)
{
    allFields = true;
    rebuildColumns();
}

void DataSetModel::rebuildColumns()
{
    if (allFields) {
        columns.clear();
        for (const FieldInfo& f : set->fields())
            if (f.type != FieldType::Blob)
                columns.append({f.name, f.name});
    }
    fieldIndexes.clear();
    for (const Column& c : std::as_const(columns))
        fieldIndexes << set->fieldIndex(c.field);
}

void DataSetModel::withholdRows()
{
    if (withheld)
        return;
    beginResetModel();
    withheld = true;
    knownRows = 0;
    endResetModel();
}

void DataSetModel::releaseRows()
{
    if (!withheld)
        return;
    beginResetModel();
    withheld = false;
    knownRows = set->recordCount();
    endResetModel();
}

void DataSetModel::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= columns.size())
        return;
    columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : knownRows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= fieldIndexes.size())
        return {};
    const int fi = fieldIndexes[index.column()];
    if (fi < 0)
        return {};
    if (role == Qt::TextAlignmentRole) {
        const FieldType t = set->fields()[fi].type;
        const bool number = !columns[index.column()].shown
            && (t == FieldType::Integer || t == FieldType::SmallInt || t == FieldType::Double);
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = set->rowValue(index.row(), fi);
    if (role == Qt::DisplayRole && columns[index.column()].shown)
        return columns[index.column()].shown(v);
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

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns.size() ? QVariant(columns[section].title) : QVariant();
    return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || readOnly || set->isReadOnly())
        return f;
    const int fi = fieldIndexes.value(index.column(), -1);
    if (fi >= 0 && !set->fields()[fi].readOnly && (set->autoEdit() || set->isEditing()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int fi = fieldIndexes.value(index.column(), -1);
    if (fi < 0)
        return false;
    if (index.row() != set->position() && !set->moveTo(index.row()))
        return false;
    if (!set->isEditing()) {
        if (!set->autoEdit() || !set->edit())
            return false;
    }
    set->setValue(set->fields()[fi].name, value);
    return true;
}
