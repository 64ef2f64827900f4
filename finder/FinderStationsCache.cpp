#include "finder/FinderStationsCache.h"

#include "finder/FinderStationsReader.h"
#include "store/Database.h"
#include "store/StationTableReader.h"

#include <atomic>
#include <thread>

namespace {

const QString StationTable = QStringLiteral("Tbl_Estaciones");

} // namespace

struct FinderStationsCache::Prefetch {
    Stamp start; // the window's connection when the reading began
    std::shared_ptr<const FinderStationList> rows;
    bool read = false; // false: the reading failed
    std::atomic<bool> ended {false};
    std::thread thread;
};

FinderStationsCache::FinderStationsCache() = default;

FinderStationsCache::~FinderStationsCache()
{
    if (ahead && ahead->thread.joinable())
        ahead->thread.join();
}

void FinderStationsCache::prefetch(const Database& db)
{
    // A reading under way is left to end; whether it is still current is decided when
    // it is taken.
    if (ahead && !ahead->ended)
        return;
    const StationTableReader table(db);
    // Another connection sees only what is committed.
    if (!table.isOpen() || db.filePath().isEmpty() || table.inTransaction())
        return;
    Stamp now;
    try {
        now = stampOf(db);
    } catch (const DatabaseError&) {
        return;
    }
    if (valid && now == stamp)
        return;
    if (ahead) {
        // An ended reading of what the table still holds is kept; one of stations
        // changed since is read again.
        if (ahead->read && ahead->start == now)
            return;
        ahead->thread.join();
        ahead.reset();
    }
    auto job = std::make_unique<Prefetch>();
    job->start = now;
    Prefetch* p = job.get();
    const QString file = db.filePath();
    p->thread = std::thread([p, file] {
        try {
            p->rows = std::make_shared<const FinderStationList>(ReadFinderStationsFromFile(file));
            p->read = true;
        } catch (...) {
            // Read on the window's connection instead, where the error shows.
            p->rows.reset();
            p->read = false;
        }
        p->ended = true;
    });
    ahead = std::move(job);
}

bool FinderStationsCache::prefetchEnded() const
{
    return ahead && ahead->ended;
}

bool FinderStationsCache::takePrefetched(const Stamp& now)
{
    if (!ahead)
        return false;
    std::unique_ptr<Prefetch> job = std::move(ahead);
    job->thread.join();
    if (!job->read || !(job->start == now))
        return false;
    rows = std::move(job->rows);
    return true;
}

FinderStationsCache::Stamp FinderStationsCache::stampOf(const Database& db)
{
    Stamp s;
    s.db = &db;
    s.opening = db.openingNumber();
    // Asked first, so that counting has begun before anything is read.
    s.rowChanges = db.rowChanges(StationTable);
    const StationTableReader table(db);
    s.dataVersion = table.dataVersion();
    s.schemaVersion = table.schemaVersion();
    // The one change the row count above misses: the table emptied at once.
    s.count = table.stationCount();
    return s;
}

std::shared_ptr<const FinderStationList> FinderStationsCache::stations(const Database& db)
{
    const Stamp now = stampOf(db);
    prefetchedLast = false;
    readLast = !valid || !(now == stamp);
    if (!readLast) {
        if (ahead) { // no longer needed: the kept stations are current
            ahead->thread.join();
            ahead.reset();
        }
        return rows;
    }
    valid = false;
    rows.reset();
    if (takePrefetched(now)) {
        readLast = false;
        prefetchedLast = true;
    } else {
        rows = std::make_shared<const FinderStationList>(ReadFinderStations(db));
    }
    const StationTableReader table(db);
    valid = table.isOpen() && !table.inTransaction();
    stamp = now;
    return rows;
}

void FinderStationsCache::clear()
{
    if (ahead && ahead->thread.joinable())
        ahead->thread.join();
    ahead.reset();
    valid = false;
    readLast = false;
    rows.reset();
}
