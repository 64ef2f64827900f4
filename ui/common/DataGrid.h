#pragma once
#include "store/DataSetModel.h"

#include <QTableView>

// A grid over a data set whose current row is the set's current record: clicking a
// row moves the set, and moving the set moves the grid.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(DataSet& dataSet, QList<DataSetModel::Column> columns, const QString& objectName, QWidget* parent = nullptr);
    DataSetModel* dataModel() const { return model; }
    DataSet& dataSet() const { return set; }
    // Clears the multi-selection and selects the current row only.
    void selectCurrentRowOnly();

private:
    void followDataSet(int row);
    DataSet& set;
    DataSetModel* model;
    bool following = false;
};
