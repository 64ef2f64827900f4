#pragma once
#include "store/RecordCursor.h"

#include <QAbstractTableModel>

#include <functional>

// Presents the records of a cursor to a grid view: one row per record, the chosen
// columns. Editing a cell moves the cursor to that record and, when its automatic
// edit switch is on, starts editing it. A subclass gives a cell's value from its
// records, read from the cursor's chunks on demand, so a grid over a large table
// costs only what is on screen.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        // How a stored value is shown when it is not shown as stored (a station's code
        // for its identifier); empty: as stored. Editing still works on the stored value.
        std::function<QVariant(const QVariant&)> shown = {};
    };

    RecordListModel(RecordCursor* cursor, QList<Column> columns, QObject* parent = nullptr);

    RecordCursor* cursor() const { return records; }
    const QList<Column>& columnList() const { return columns; }
    void setColumnTitle(int column, const QString& title);
    void setReadOnly(bool on) { readOnly = on; }
    // While its rows are withheld the model shows none: a view over a large table that
    // nobody looks at then keeps nothing per row (a table view keeps a header entry for
    // each). Releasing them resets the model with every row of the set.
    void withholdRows();
    void releaseRows();
    bool rowsWithheld() const { return withheld; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The cursor's current record moved to this row (-1 when empty).
    void currentRowChanged(int row);

protected:
    // The value a record holds in a column, as stored; QVariant() for none.
    virtual QVariant cellValue(int row, int column) const = 0;
    virtual bool isNumberColumn(int column) const = 0;
    virtual bool isWritableColumn(int column) const = 0;
    // The cursor has been refreshed with new columns (a table whose fields changed).
    virtual void columnsReset() {}
    QList<Column> columns;

private:
    RecordCursor* records;
    bool readOnly = false;
    bool withheld = false;
    int knownRows = 0;
};
