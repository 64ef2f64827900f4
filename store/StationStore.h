#pragma once
#include "store/RowWrites.h"
#include "store/Station.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

class Database;

// The stations of Tbl_Estaciones as Station records. Codes compare without regard to
// letter case or accents (the column's collation), as a user reads them.
class StationStore {
public:
    explicit StationStore(const Database& db) : db(db) {}

    enum class Order { ById, ByName, ByCode }; // ByCode: then by ID

    std::optional<Station> byId(int id) const;
    // The stations with these identifiers, in the order given (without pictures); a
    // default record (ID 0) for an identifier no station has.
    QVector<Station> withIds(const std::vector<qint64>& ids) const;
    // Reads the station's three pictures into it (empty for none).
    void readPictures(Station& station) const;
    QList<Station> all(Order order = Order::ById) const;
    // The stations holding a code, in the order of their identifiers.
    QList<Station> withCode(const QString& code) const;
    QList<int> idsWithCode(const QString& code) const;
    // How many stations other than this one hold the code.
    int countOthersWithCode(const QString& code, int exceptId) const;
    // The identifier a new station takes: past every station's and every sample's
    // station identifier, so that the samples of a deleted station (which keep its
    // identifier) never silently belong to a new one.
    int nextFreeId() const;
    // The largest identifier of a station, 0 when there is none.
    int largestId() const;

    // Values by column name; the names are the program's own, never user input.
    using ColumnValues = ::ColumnValues;
    void insert(int id, const ColumnValues& values) const;
    void update(int id, const ColumnValues& values) const;
    // A new row with these values (its identifier among them, or the engine's next);
    // returns its identifier.
    qint64 insertRow(const ColumnValues& values) const;
    void remove(int id) const;

    // Every row with every column but the pictures, in the table's order: `columns`
    // names what each row's values are. A missing table raises the engine's error.
    void readWithoutPictures(const std::function<void(const QStringList& columns, const QVariantList& values)>& row) const;

private:
    QList<Station> read(const QString& where, const QVariantList& values, const QString& orderBy) const;
    const Database& db;
};
