#pragma once
#include "store/DataSet.h"
#include "store/RecordListModel.h"

// A grid's rows over a generic data set: the chosen fields as columns.
class DataSetModel : public RecordListModel {
    Q_OBJECT
public:
    DataSetModel(DataSet* dataSet, QList<Column> columns, QObject* parent = nullptr);
    // All fields of the set except pictures, titled with their names.
    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return set; }

protected:
    QVariant cellValue(int row, int column) const override;
    bool isNumberColumn(int column) const override;
    bool isWritableColumn(int column) const override;
    void columnsReset() override { rebuildColumns(); }

private:
    void rebuildColumns();
    DataSet* set;
    QList<int> fieldIndexes;
    bool allFields = false;
};
