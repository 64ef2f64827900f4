/*
 * Keeps the finder's stations read from the database and reads them again only when a stamp of the
 * database (its opening, the table's row changes, the data and schema versions and the row count)
 * differs from the last one.
 */
#include "rules/FinderStationsCache.h"

#include "metrics/SqliteStatement.h"
#include "rules/FinderStationsReader.h"
#include "store/Database.h"

#include <sqlite3.h>

namespace {

const QString StationTable = QStringLiteral("Tbl_Estaciones");

qint64 singleNumber(const Database& db, const QString& sql)
{
    SqliteStatement q(db, sql);
    return q.next() ? q.int64(0) : 0;
}

} // namespace

FinderStationsCache::Stamp FinderStationsCache::stampOf(const Database& db)
{
    Stamp s;
    s.db = &db;
    s.opening = db.openingNumber();
    // Asked first, so that counting has begun before anything is read.
    s.rowChanges = db.rowChanges(StationTable);
    s.dataVersion = singleNumber(db, QStringLiteral("PRAGMA data_version"));
    s.schemaVersion = singleNumber(db, QStringLiteral("PRAGMA schema_version"));
    // The one change the row count above misses: the table emptied at once.
    s.count = singleNumber(db, QStringLiteral("SELECT count(*) FROM Tbl_Estaciones"));
    return s;
}

const QVector<FinderStation>& FinderStationsCache::stations(const Database& db)
{
    const Stamp now = stampOf(db);
    // Stamp equality decides; an invalid cache, as after clear, always rereads.
    readLast = !valid || !(now == stamp);
    if (!readLast)
        return rows;
    valid = false;
    rows.clear();
    rows = ReadFinderStations(db);
    sqlite3* handle = db.handle();
    // Rows read inside an open transaction are kept but not trusted, so the next call reads again.
    valid = handle && sqlite3_get_autocommit(handle) != 0;
    stamp = now;
    return rows;
}

void FinderStationsCache::clear()
{
    valid = false;
    readLast = false;
    rows.clear();
    rows.squeeze();
}
