#pragma once
#include "store/RecordListModel.h"
#include "store/StationRecords.h"

// A grid's rows over the station records: each column one of a station's fields, by
// its column name (ID, Codigo, Nombre…).
class StationRecordsModel : public RecordListModel {
    Q_OBJECT
public:
    StationRecordsModel(StationRecords* stations, QList<Column> columns, QObject* parent = nullptr);

protected:
    QVariant cellValue(int row, int column) const override;
    bool isNumberColumn(int column) const override;
    bool isWritableColumn(int column) const override;

private:
    StationRecords* stations;
};
