#include "finder/FinderStationsReader.h"

#include "finder/FinderStationPacker.h"
#include "store/Database.h"
#include "store/NativeReadConnection.h"
#include "store/SqliteStatement.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// Fewer keys than this between the first station and the last are read in one go:
// a second connection and thread would cost more than they save.
constexpr qint64 SplitFromKeys = 8192;
// Room made ahead for no more stations than this in one half.
constexpr qint64 MaxExpectedStations = 1 << 21;

// `expected`: about how many stations the statement gives (0: not known).
FinderStationList ReadStations(const NativeConnection& connection, const FinderColumns& columns, qsizetype expected = 0,
                               const char* range = nullptr, qint64 bound = 0)
{
    QString sql = QStringLiteral("SELECT ") + columns.names.join(QStringLiteral(", ")) + QStringLiteral(" FROM Tbl_Estaciones");
    if (range)
        sql += QLatin1String(range);
    SqliteStatement q(connection, sql);
    if (range)
        q.bindInt64(0, bound);
    return PackFinderStations(q, columns, expected);
}

qint64 DataVersion(const NativeConnection& connection)
{
    SqliteStatement q(connection, QStringLiteral("PRAGMA data_version"));
    return q.next() ? q.int64(0) : 0;
}

// Many stations are read in two halves at once, the first keys in this thread and the
// others in a second one, each on a mapped connection of its own (NativeReadConnection),
// each half in key order (the order a reading of the whole table gives). Only
// committed stations can be read so (other connections see nothing else), and the
// halves are taken only if no other connection wrote to the file in the meantime, as
// `connection` tells; otherwise (or when the table has no row keys to split at)
// nothing is returned and the table is read in one go on that connection.
std::optional<FinderStationList> ReadStationsInHalves(const NativeConnection& connection, const QString& file,
                                                      const FinderColumns& columns)
{
    if (!connection.isOpen() || file.isEmpty() || connection.inTransaction())
        return std::nullopt;
    qint64 first = 0;
    qint64 last = 0;
    qint64 version = 0;
    try {
        SqliteStatement keys(connection, QStringLiteral("SELECT (SELECT min(rowid) FROM Tbl_Estaciones),"
                                                        " (SELECT max(rowid) FROM Tbl_Estaciones)"));
        if (!keys.next() || keys.isNull(0))
            return std::nullopt;
        first = keys.int64(0);
        last = keys.int64(1);
        version = DataVersion(connection);
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
    if (last - first < SplitFromKeys)
        return std::nullopt;
    const qint64 middle = first + (last - first) / 2;
    // At most one station per key; far fewer only where many keys were deleted.
    const qsizetype expectedBelow = qsizetype(std::min<qint64>(middle - first + 1, MaxExpectedStations));
    const qsizetype expectedAbove = qsizetype(std::min<qint64>(last - middle, MaxExpectedStations));
    // A half that cannot be read here (no thread, no second connection) is read again
    // in one go on the program's connection, where an error shows in its own words.
    auto readHalf = [&](FinderStationList& half, qsizetype expected, const char* range) {
        try {
            const NativeReadConnection own(file);
            half = ReadStations(own, columns, expected, range, middle);
            return true;
        } catch (...) {
            return false;
        }
    };
    FinderStationList upper;
    bool upperRead = false;
    std::thread second;
    try {
        second = std::thread([&] { upperRead = readHalf(upper, expectedAbove, " WHERE rowid > ? ORDER BY rowid"); });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    FinderStationList lower;
    const bool lowerRead = readHalf(lower, expectedBelow, " WHERE rowid <= ? ORDER BY rowid");
    second.join();
    if (!lowerRead || !upperRead || DataVersion(connection) != version)
        return std::nullopt;
    lower.append(upper);
    return lower;
}

} // namespace

FinderStationList ReadFinderStations(const Database& db)
{
    const FinderColumns columns = SearchedFinderColumns(db);
    if (columns.names.isEmpty()) // no such table: the engine's own words
        return FinderStationList::fromStations(LoadFinderStations(db));
    if (std::optional<FinderStationList> halves = ReadStationsInHalves(db, db.filePath(), columns))
        return std::move(*halves);
    return ReadStations(db, columns);
}

FinderStationList ReadFinderStationsFromFile(const QString& file)
{
    const NativeReadConnection own(file);
    const FinderColumns columns = SearchedFinderColumns(own);
    if (columns.names.isEmpty())
        throw DatabaseError(QStringLiteral("No existe la tabla de estaciones."));
    if (std::optional<FinderStationList> halves = ReadStationsInHalves(own, file, columns))
        return std::move(*halves);
    return ReadStations(own, columns);
}
