/*
 * Presents an ImportGrid as a table model whose rows are the grid rows after row 0, with gridRow
 * and modelRow shifting the index by one in each direction. setGrid replaces the whole grid under
 * a model reset. Edits made through setData write to the grid and signal that one cell, while
 * setTypedText writes without any signal and gridRowChanged signals a whole row afterwards.
 * Problem cells and columns up to FoundNameColumn get background brushes, status cells starting
 * with "ERROR" get a foreground brush, and name cells show the grid's original name as tooltip.
 */
#include "ui/assistant/ImportGridModel.h"

#include <QBrush>
#include <QColor>

ImportGridModel::ImportGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImportGridModel::setGrid(const ImportGrid& grid)
{
    beginResetModel();
    importGrid = grid;
    endResetModel();
}

void ImportGridModel::setProblemCells(const QSet<QPair<int, int>>& cells)
{
    // An equal set skips the repaint; otherwise every cell is signalled for the background role
    // only, since any cell may have gained or lost its tint.
    if (cells == problemCells)
        return;
    problemCells = cells;
    // With no model rows, index(rowCount() - 1, ...) would ask for row -1.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void ImportGridModel::gridRowChanged(int gridRow)
{
    // Grid row 1 is model row 0; the header, grid row 0, maps to -1 and is dropped by the range
    // check.
    const int row = modelRow(gridRow);
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ImportGridModel::setTypedText(int gridRow, int column, const QString& text)
{
    // No dataChanged is sent, so views only redraw the row once gridRowChanged is called.
    importGrid.setCell(gridRow, column, text);
}

int ImportGridModel::rowCount(const QModelIndex& parent) const
{
    // Grid row 0 is the header, so a grid of 5 rows gives 4 model rows; an empty grid gives 0
    // rather than -1.
    return parent.isValid() ? 0 : std::max(0, importGrid.rowCount() - 1);
}

int ImportGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : importGrid.columnCount();
}

QVariant ImportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = gridRow(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return importGrid.cell(row, column);
    case Qt::ToolTipRole:
        if (column == ImportGrid::NameColumn && !importGrid.originalName(row).isEmpty())
            return importGrid.originalName(row);
        return {};
    case Qt::BackgroundRole:
        // Checked first, so a problem cell keeps its tint even in a read-only column.
        if (problemCells.contains({row, column}))
            return QBrush(QColor(255, 200, 200));
        if (column <= ImportGrid::FoundNameColumn)
            return QBrush(QColor(240, 240, 240));
        return {};
    case Qt::ForegroundRole:
        // Rows before firstDataRow are left uncoloured even when their status text begins with
        // "ERROR".
        if (column == ImportGrid::StatusColumn && row >= importGrid.firstDataRow()
            && importGrid.cell(row, column).startsWith(QStringLiteral("ERROR")))
            return QBrush(QColor(170, 0, 0));
        return {};
    default:
        return {};
    }
}

QVariant ImportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return importGrid.title(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ImportGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every column from NameColumn on is editable; setData refuses the same columns, so the two
    // checks must change together.
    if (index.isValid() && index.column() >= ImportGrid::NameColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ImportGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() < ImportGrid::NameColumn)
        return false;
    // The model row is shifted back to its grid row before writing.
    importGrid.setCell(gridRow(index.row()), index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}
