/*
 * Maps each grid column to a field index of the data set, recomputed by rebuildColumns whenever
 * the columns reset; cells are read with rowValue, so showing rows never moves the current record.
 */
#include "store/DataSetModel.h"

DataSetModel::DataSetModel(DataSet* dataSet, QList<Column> cols, QObject* parent)
    : RecordListModel(dataSet, std::move(cols), parent), set(dataSet)
{
    rebuildColumns();
}

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : DataSetModel(dataSet, {}, parent)
{
    allFields = true;
    // The delegating constructor already rebuilt with allFields still false; this second pass
    // fills the columns from the set's non-picture fields.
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

QVariant DataSetModel::cellValue(int row, int column) const
{
    // value(column, -1) also turns a column past the list into -1 rather than reading out of
    // range.
    const int fi = fieldIndexes.value(column, -1);
    return fi < 0 ? QVariant() : set->rowValue(row, fi);
}

bool DataSetModel::isNumberColumn(int column) const
{
    const int fi = fieldIndexes.value(column, -1);
    if (fi < 0)
        return false;
    const FieldType t = set->fields()[fi].type;
    return t == FieldType::Integer || t == FieldType::SmallInt || t == FieldType::Double;
}

bool DataSetModel::isWritableColumn(int column) const
{
    const int fi = fieldIndexes.value(column, -1);
    return fi >= 0 && !set->fields()[fi].readOnly;
}
