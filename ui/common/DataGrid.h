#pragma once
#include "store/DataSetModel.h"
#include "ui/common/RecordGrid.h"

// A grid over a data set whose current row is the set's current record: clicking a
// row moves the set, and moving the set moves the grid.
class DataGrid : public RecordGrid {
    Q_OBJECT
public:
    DataGrid(DataSet& dataSet, QList<DataSetModel::Column> columns, const QString& objectName, QWidget* parent = nullptr);
    DataSetModel* dataModel() const { return model; }
    DataSet& dataSet() const { return set; }
    // The grid takes its rows only once it is shown, its selection is set, or
    // releaseRows() is called (before showing it where it may not be shown at once, or
    // before reading its selection): a grid hidden for the whole session keeps nothing
    // per row of its table.
    void withholdRowsUntilShown();
    void releaseRows();
    // Clears the multi-selection and selects the current row only.
    void selectCurrentRowOnly();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataSet& set;
    DataSetModel* model;
};
