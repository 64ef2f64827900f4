/*
 * Shows typed records in a grid. Each grid column is matched to a record field by name, and that
 * field decides the cell's value, number alignment and writability.
 */
#pragma once
#include "store/RecordListModel.h"
#include "store/TypedRecords.h"

// A grid's rows over typed records: each column one of the records' fields, by its
// column name (ID, Codigo, Nombre…).
template <class Record>
class TypedRecordsModel : public RecordListModel {
public:
    TypedRecordsModel(TypedRecords<Record>* records, QList<Column> columns, QObject* parent = nullptr)
        : RecordListModel(records, std::move(columns), parent), records(records)
    {
    }

protected:
    QVariant cellValue(int row, int column) const override
    {
        const auto* f = records->findField(columns.value(column).field);
        const Record* r = records->recordAt(row);
        // A column naming no field, a row outside the set, or a picture field gives an empty
        // QVariant, so pictures never appear as cell text.
        return f && r && !f->isPicture() ? f->get(*r) : QVariant();
    }
    bool isNumberColumn(int column) const override
    {
        const auto* f = records->findField(columns.value(column).field);
        return f
            && (f->info.type == FieldType::Integer || f->info.type == FieldType::SmallInt
                || f->info.type == FieldType::Double);
    }
    bool isWritableColumn(int column) const override
    {
        const auto* f = records->findField(columns.value(column).field);
        // Picture and read-only fields are never editable in the grid.
        return f && !f->isPicture() && !f->info.readOnly;
    }

private:
    TypedRecords<Record>* records;
};
