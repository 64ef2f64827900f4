#pragma once
#include <QTableView>

#include <functional>

// A grid of records as the program shows them: its look, a typing mistake refused with
// a message (the editor closes and the record keeps its value), cell texts cut short
// told whole in the tooltip, and a note about a whole row.
class RecordGrid : public QTableView {
    Q_OBJECT
public:
    RecordGrid(const QString& objectName, QWidget* parent = nullptr);
    // The cells of `column` show their whole text in the tooltip, followed by the grid's
    // own hint, for texts cut short by a narrow column.
    void setFullTextToolTips(int column);
    // A note about a whole row, shown first in the tooltip of each of its cells; an
    // empty note shows nothing of its own.
    void setRowNote(std::function<QString(int row)> note);
    // The tooltip of a cell (the grid's own hint where the cell has none of its own).
    QString cellToolTip(const QModelIndex& index) const;

protected:
    bool viewportEvent(QEvent* event) override;
    // Makes `row` the view's current row, scrolled into view, without the selection
    // handler taking it for the user's choice (following() is true meanwhile).
    void showCurrentRow(int row);
    bool following() const { return followingRow; }

private:
    bool followingRow = false;
    int fullTextColumn = -1;
    std::function<QString(int)> rowNote;
};
