/*
 * Keeps the grid's current row and the lines model's current row in step. Grid moves set the
 * model's row unless following() is true. The model's row changes and resets scroll the grid back
 * to the model's current line.
 */
#include "ui/main/SampleLinesGrid.h"

SampleLinesGrid::SampleLinesGrid(SampleLinesModel& lines, const QString& name, QWidget* parent)
    : RecordGrid(name, parent), linesModel(lines)
{
    setModel(&linesModel);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!following() && current.isValid())
            linesModel.setCurrentRow(current.row());
    });
    connect(&linesModel, &SampleLinesModel::currentRowChanged, this, &SampleLinesGrid::showCurrentRow);
    connect(&linesModel, &QAbstractItemModel::modelReset, this, [this] { showCurrentRow(linesModel.currentRow()); });
}
