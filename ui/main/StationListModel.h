#pragma once
#include "rules/LookupLists.h"

#include <QAbstractTableModel>
#include <QHash>

class Database;

// The rows of the sample's station drop-down (ID, Código, Nombre; the station's ID
// under Qt::UserRole on every column). The whole table is read, by name, only when
// the list is about to be shown and only again after invalidate(); until then the
// model holds just the stations looked up by identifier (the current sample's),
// each read on its own. Showing a sample, posting or adding a station thus never
// reads or sorts every station.
class StationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StationListModel(QObject* parent = nullptr);

    // The database to read; forgets what was read from another.
    void setDatabase(const Database* db);
    // A station was added, changed or deleted: read again when needed.
    void invalidate();
    // Reads every station unless that was done since the last invalidate().
    void loadAll();
    bool isComplete() const { return complete; }
    // The row of a station, read alone while the list is not complete; -1 when there
    // is no such station.
    int rowOfStation(int id);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // An exact search for an identifier under Qt::UserRole (what QComboBox::findData
    // asks) is answered from the index of identifiers, reading that station if needed.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    const Database* db = nullptr;
    QList<StationChoice> rows;
    QHash<int, int> rowById;
    bool complete = false;
};
