#include "finder/FinderStationsReader.h"

#include "finder/FinderStationPacker.h"
#include "store/Database.h"
#include "store/StationTableReader.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>

namespace {

// Fewer keys than this between the first station and the last are read in one go:
// a second connection and thread would cost more than they save.
constexpr qint64 SplitFromKeys = 8192;
// Room made ahead for no more stations than this in one half.
constexpr qint64 MaxExpectedStations = 1 << 21;

// `expected`: about how many stations the reading gives (0: not known).
FinderStationList ReadStations(const StationTableReader& table, const FinderColumns& columns, qsizetype expected = 0,
                               StationTableReader::Keys keys = StationTableReader::Keys::All, qint64 bound = 0)
{
    TypedRowCursor rows = table.rows(columns.names, keys, bound);
    return PackFinderStations(rows, columns, expected);
}

// Many stations are read in two halves at once, the first keys in this thread and the
// others in a second one, each on a read connection of its own to the file,
// each half in key order (the order a reading of the whole table gives). Only
// committed stations can be read so (other connections see nothing else), and the
// halves are taken only if no other connection wrote to the file in the meantime, as
// `table`'s connection tells; otherwise (or when the table has no row keys to split at)
// nothing is returned and the table is read in one go on that connection.
std::optional<FinderStationList> ReadStationsInHalves(const StationTableReader& table, const QString& file,
                                                      const FinderColumns& columns)
{
    if (!table.isOpen() || file.isEmpty() || table.inTransaction())
        return std::nullopt;
    qint64 first = 0;
    qint64 last = 0;
    qint64 version = 0;
    try {
        const std::optional<std::pair<qint64, qint64>> keys = table.keySpan();
        if (!keys)
            return std::nullopt;
        std::tie(first, last) = *keys;
        version = table.dataVersion();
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
    auto readHalf = [&](FinderStationList& half, qsizetype expected, StationTableReader::Keys keys) {
        try {
            const StationTableReader own(file);
            half = ReadStations(own, columns, expected, keys, middle);
            return true;
        } catch (...) {
            return false;
        }
    };
    FinderStationList upper;
    bool upperRead = false;
    std::thread second;
    try {
        second = std::thread([&] { upperRead = readHalf(upper, expectedAbove, StationTableReader::Keys::After); });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    FinderStationList lower;
    const bool lowerRead = readHalf(lower, expectedBelow, StationTableReader::Keys::UpTo);
    second.join();
    if (!lowerRead || !upperRead || table.dataVersion() != version)
        return std::nullopt;
    lower.append(upper);
    return lower;
}

} // namespace

FinderStationList ReadFinderStations(const Database& db)
{
    const StationTableReader table(db);
    const FinderColumns columns = SearchedFinderColumns(table);
    if (columns.names.isEmpty()) // no such table: the engine's own words
        return FinderStationList::fromStations(LoadFinderStations(db));
    if (std::optional<FinderStationList> halves = ReadStationsInHalves(table, db.filePath(), columns))
        return std::move(*halves);
    return ReadStations(table, columns);
}

FinderStationList ReadFinderStationsFromFile(const QString& file)
{
    const StationTableReader own(file);
    const FinderColumns columns = SearchedFinderColumns(own);
    if (columns.names.isEmpty())
        throw DatabaseError(QStringLiteral("No existe la tabla de estaciones."));
    if (std::optional<FinderStationList> halves = ReadStationsInHalves(own, file, columns))
        return std::move(*halves);
    return ReadStations(own, columns);
}
