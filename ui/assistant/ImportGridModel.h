#pragma once
#include "import/ImportGrid.h"

#include <QAbstractTableModel>
#include <QPair>
#include <QSet>

// The import grid shown in the assistant: row 0 of the grid is the header, every
// other grid row one model row. The status and found-name columns are read-only;
// the name and value cells (header rows included) can be edited.
class ImportGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ImportGridModel(QObject* parent = nullptr);

    void setGrid(const ImportGrid& grid);
    const ImportGrid& grid() const { return importGrid; }
    ImportGrid& grid() { return importGrid; }
    // Tells the views that the cells of a grid row changed.
    void gridRowChanged(int gridRow);
    // Stores text typed into an open editor without disturbing the editor.
    void setTypedText(int gridRow, int column, const QString& text);

    // Cells (grid row, column) whose value will not be written as it reads.
    void setProblemCells(const QSet<QPair<int, int>>& cells);

    static int gridRow(int modelRow) { return modelRow + 1; }
    static int modelRow(int gridRow) { return gridRow - 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    ImportGrid importGrid;
    QSet<QPair<int, int>> problemCells;
};
