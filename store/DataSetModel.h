#pragma once
#include "store/DataSet.h"

#include <QAbstractTableModel>

#include <functional>

// Presents a data set to a grid view: one row per record, the chosen fields as
// columns. Editing a cell moves the data set to that record and, when its automatic
// edit switch is on, starts editing it. Rows are fetched from the data set's chunk
// cache on demand, so a grid over a large table costs only what is on screen.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        // How a stored value is shown when it is not shown as stored (a station's code
        // for its identifier); empty: as stored. Editing still works on the stored value.
        std::function<QVariant(const QVariant&)> shown = {};
    };

    DataSetModel(DataSet* dataSet, QList<Column> columns, QObject* parent = nullptr);
    // All fields of the set except pictures, titled with their names.
    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return set; }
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
    // The data set's current record moved to this row (-1 when empty).
    void currentRowChanged(int row);

private:
    void rebuildColumns();
    DataSet* set;
    QList<Column> columns;
    QList<int> fieldIndexes;
    bool allFields = false;
    bool readOnly = false;
    bool withheld = false;
    int knownRows = 0;
};
