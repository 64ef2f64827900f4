#include "import/ImportGrid.h"

ImportGrid::ImportGrid(int columns)
{
    widths = QList<int>(columns, DefaultColumnWidth);
    addRow();
}

QString ImportGrid::cell(int row, int column) const
{
    if (row < 0 || row >= cells.size() || column < 0 || column >= cells[row].size())
        return {};
    return cells[row][column];
}

void ImportGrid::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= cells.size() || column < 0 || column >= cells[row].size())
        return;
    cells[row][column] = text;
}

void ImportGrid::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < widths.size())
        widths[column] = width;
}

int ImportGrid::addRow()
{
    QStringList row;
    for (int c = 0; c < widths.size(); ++c)
        row.append(QString());
    cells.append(row);
    return int(cells.size()) - 1;
}

void ImportGrid::addColumn(const QString& title, int width)
{
    widths.append(width);
    for (QStringList& row : cells)
        row.append(QString());
    if (!cells.isEmpty())
        cells[0].last() = title;
}

void ImportGrid::setOriginalName(int row, const QString& name)
{
    while (originalNames.size() <= row)
        originalNames.append(QString());
    originalNames[row] = name;
}
