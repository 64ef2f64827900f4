#pragma once
#include "store/RecordListModel.h"
#include "ui/common/RecordGrid.h"

// A grid over a cursor's records whose current row is the cursor's current record:
// clicking a row moves the cursor, and moving the cursor moves the grid.
class DataGrid : public RecordGrid {
    Q_OBJECT
public:
    // The grid takes the model as its child.
    DataGrid(RecordListModel* model, const QString& objectName, QWidget* parent = nullptr);
    RecordListModel* dataModel() const { return model; }
    RecordCursor& records() const { return set; }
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
    RecordCursor& set;
    RecordListModel* model;
};
