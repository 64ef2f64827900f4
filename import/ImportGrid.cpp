/*
 * Keeps the grid as ragged rows beside a list of column widths. The widths decide how many columns
 * exist, while each row stores cells only up to the last one written, so a read past a row's end
 * gives empty text and an empty write there stores nothing.
 */
#include "import/ImportGrid.h"

ImportGrid::ImportGrid(int columns)
{
    // Row 0, the title row, exists from the start so that addColumn has a row to write its title
    // in.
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
    if (row < 0 || row >= cells.size() || column < 0 || column >= widths.size())
        return;
    QStringList& line = cells[row];
    if (column >= line.size()) {
        // An empty cell past the row's end already reads as empty, so the row is not grown for it.
        if (text.isEmpty())
            return;
        line.resize(column + 1);
    }
    line[column] = text;
}

void ImportGrid::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < widths.size())
        widths[column] = width;
}

int ImportGrid::addRow()
{
    cells.append(QStringList());
    return int(cells.size()) - 1;
}

void ImportGrid::addColumn(const QString& title, int width)
{
    widths.append(width);
    if (!cells.isEmpty())
        setCell(0, int(widths.size()) - 1, title);
}

void ImportGrid::removeColumn(int column)
{
    if (column < 0 || column >= widths.size())
        return;
    widths.removeAt(column);
    for (QStringList& row : cells) {
        if (column < row.size())
            row.removeAt(column);
    }
}

void ImportGrid::setOriginalName(int row, const QString& name)
{
    while (originalNames.size() <= row)
        originalNames.append(QString());
    originalNames[row] = name;
}

void ImportGrid::setPastedText(int row, const QString& text)
{
    if (row < 0)
        return;
    while (pastedTexts.size() <= row)
        pastedTexts.append(QString());
    pastedTexts[row] = text;
}

QString ImportGrid::campaign(int column) const
{
    return hasCampaignRow ? cell(campaignRow(), column).trimmed() : QString();
}
