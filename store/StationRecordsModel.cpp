/*
 * Adapts the station records to the grid model: each cell looks up the station field named by its
 * column and reads it from the station at that row. Picture fields never show a value and are not
 * writable, and only Integer or Double fields count as number columns.
 */
#include "store/StationRecordsModel.h"

#include "store/StationFields.h"

StationRecordsModel::StationRecordsModel(StationRecords* records, QList<Column> cols, QObject* parent)
    : RecordListModel(records, std::move(cols), parent), stations(records)
{
}

QVariant StationRecordsModel::cellValue(int row, int column) const
{
    const StationField* f = FindStationField(columns.value(column).field);
    const Station* s = stations->recordAt(row);
    return f && s && !f->isPicture() ? f->get(*s) : QVariant();
}

bool StationRecordsModel::isNumberColumn(int column) const
{
    const StationField* f = FindStationField(columns.value(column).field);
    return f && (f->info.type == FieldType::Integer || f->info.type == FieldType::Double);
}

bool StationRecordsModel::isWritableColumn(int column) const
{
    const StationField* f = FindStationField(columns.value(column).field);
    return f && !f->isPicture();
}
