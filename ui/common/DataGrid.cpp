/*
 * Keeps a table view and a RecordCursor on the same row in both directions, and leaves the model's
 * rows unloaded until the grid is shown or asked for them.
 */
#include "ui/common/DataGrid.h"

DataGrid::DataGrid(RecordListModel* listModel, const QString& name, QWidget* parent)
    : RecordGrid(name, parent), set(*listModel->cursor()), model(listModel)
{
    model->setParent(this);
    setModel(model);

    // Skipped while following() is true, for invalid rows and for the cursor's own row; a refused
    // move puts the grid back on the cursor's row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (following() || !current.isValid() || current.row() == set.position())
            return;
        if (!set.moveTo(current.row()))
            showCurrentRow(set.position());
    });
    connect(model, &RecordListModel::currentRowChanged, this, &DataGrid::showCurrentRow);
    // A reset loses the current index, so the cursor's row is shown again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { showCurrentRow(set.position()); });
}

void DataGrid::withholdRowsUntilShown()
{
    model->withholdRows();
}

void DataGrid::releaseRows()
{
    // The reset that brings the rows also brings the current row.
    model->releaseRows();
}

void DataGrid::showEvent(QShowEvent* event)
{
    // Released before the base showEvent, so the rows are present when the view first paints.
    releaseRows();
    QTableView::showEvent(event);
}

void DataGrid::selectCurrentRowOnly()
{
    releaseRows();
    clearSelection();
    // A negative position leaves nothing selected.
    if (set.position() >= 0)
        selectRow(set.position());
}

