#pragma once
#include "rules/StationFilter.h"

#include <QtGlobal>

class Database;

// The finder's stations kept between two openings of the finder: reading and
// upper-casing every station again costs a quarter of a second with 100 000 of them,
// while checking that none changed costs a few statements. They are read again when a
// station row was inserted, changed or deleted through the connection (rolled back
// or not), when another connection wrote to the file, when the schema changed, when
// the number of stations changed, and after the database was opened again. Nothing is
// kept from a read made inside a transaction, which could still be rolled back.
class FinderStationsCache {
public:
    // The stations as ReadFinderStations gives them, read only when the ones kept may
    // differ from the table. Valid until the next call or clear(). Database errors
    // propagate (DatabaseError).
    const QVector<FinderStation>& stations(const Database& db);
    void clear();
    // Whether the last stations() call read the table (false: the kept stations).
    bool lastCallRead() const { return readLast; }

private:
    struct Stamp {
        const Database* db = nullptr;
        quint64 opening = 0;
        quint64 rowChanges = 0;
        qint64 dataVersion = 0;
        qint64 schemaVersion = 0;
        qint64 count = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp stampOf(const Database& db);

    bool valid = false;
    bool readLast = false;
    Stamp stamp;
    QVector<FinderStation> rows;
};
