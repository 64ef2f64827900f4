#include "ui/common/DataGrid.h"

#include <QHeaderView>

DataGrid::DataGrid(DataSet& dataSet, QList<DataSetModel::Column> columns, const QString& name, QWidget* parent)
    : QTableView(parent), set(dataSet)
{
    setObjectName(name);
    model = columns.isEmpty() ? new DataSetModel(&set, this) : new DataSetModel(&set, std::move(columns), this);
    setModel(model);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (following || !current.isValid() || current.row() == set.position())
            return;
        if (!set.moveTo(current.row()))
            followDataSet(set.position());
    });
    connect(model, &DataSetModel::currentRowChanged, this, &DataGrid::followDataSet);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followDataSet(set.position()); });
}

void DataGrid::followDataSet(int row)
{
    following = true;
    if (row >= 0 && row < model->rowCount()) {
        const int column = std::max(0, currentIndex().column());
        selectionModel()->setCurrentIndex(model->index(row, column), QItemSelectionModel::NoUpdate);
        scrollTo(model->index(row, column));
        viewport()->update();
    }
    following = false;
}

void DataGrid::selectCurrentRowOnly()
{
    clearSelection();
    if (set.position() >= 0)
        selectRow(set.position());
}
