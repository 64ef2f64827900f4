#pragma once
#include "finder/FinderStationList.h"

#include <QtGlobal>

#include <memory>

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
    FinderStationsCache();
    ~FinderStationsCache(); // waits for a reading begun by prefetch()
    FinderStationsCache(const FinderStationsCache&) = delete;
    FinderStationsCache& operator=(const FinderStationsCache&) = delete;

    // Begins reading the stations on a connection of its own, in a thread of its own,
    // so that the next stations() finds them ready. The stations read there are taken
    // only if, when stations() asks, nothing has changed since prefetch() was called
    // (the same checks as for the kept stations); otherwise they are dropped and the
    // table is read as without it. Does nothing when the stations kept are current,
    // while a reading is under way, when the database is no file, or inside a
    // transaction (whose changes another connection cannot see); an ended reading of
    // stations that have changed since is dropped and begun again.
    void prefetch(const Database& db);
    // Whether a reading begun by prefetch() has ended (false when none was begun).
    bool prefetchEnded() const;

    // The stations as ReadFinderStations gives them, read only when the ones kept may
    // differ from the table; shared, so that a list showing them outlives the next
    // reading. Database errors propagate (DatabaseError).
    std::shared_ptr<const FinderStationList> stations(const Database& db);
    void clear();
    // Whether the last stations() call read the table on the window's connection
    // (false: the kept stations, or those read ahead by prefetch()).
    bool lastCallRead() const { return readLast; }
    // Whether the last stations() call took the stations read ahead by prefetch().
    bool lastCallPrefetched() const { return prefetchedLast; }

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
    struct Prefetch;
    // The stations read ahead, if they are still what the table holds (`now`).
    bool takePrefetched(const Stamp& now);

    bool valid = false;
    bool readLast = false;
    bool prefetchedLast = false;
    std::unique_ptr<Prefetch> ahead;
    Stamp stamp;
    std::shared_ptr<const FinderStationList> rows;
};
