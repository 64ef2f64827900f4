#pragma once
#include "store/DataSetModel.h"

#include <QTableView>

#include <functional>

// A grid over a data set whose current row is the set's current record: clicking a
// row moves the set, and moving the set moves the grid.
class DataGrid : public QTableView {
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
    // The cells of `column` show their whole text in the tooltip, followed by the grid's
    // own hint, for texts cut short by a narrow column.
    void setFullTextToolTips(int column);
    // A note about a whole row (by the data set's position), shown first in the
    // tooltip of each of its cells; an empty note shows nothing of its own.
    void setRowNote(std::function<QString(int row)> note);
    // The tooltip of a cell (the grid's own hint where the cell has none of its own).
    QString cellToolTip(const QModelIndex& index) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followDataSet(int row);
    DataSet& set;
    DataSetModel* model;
    bool following = false;
    int fullTextColumn = -1;
    std::function<QString(int)> rowNote;
};
