#pragma once
#include "store/TypedRowCursor.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>

class Database;
class NativeReadConnection;

// The stations table read whole, for a search over every station's texts: its columns,
// its row keys, its rows streamed in key order, and the numbers that tell whether
// what was read from it may have changed since. It reads either on the program's
// connection or on a read connection of its own to the file (for a thread of its own,
// which then sees only what is committed). Failures raise DatabaseError with the
// engine's message; a closed database raises it at the first reading.
class StationTableReader {
public:
    explicit StationTableReader(const Database& db);
    // Opens a read connection of its own to the file.
    explicit StationTableReader(const QString& file);
    ~StationTableReader();
    StationTableReader(const StationTableReader&) = delete;
    StationTableReader& operator=(const StationTableReader&) = delete;

    bool isOpen() const;
    // Whether a transaction is under way on the connection: what it reads then may not
    // be committed, and no other connection sees it.
    bool inTransaction() const;

    // Changes whenever another connection commits a change to the file.
    qint64 dataVersion() const;
    // Changes whenever a table or index of the file is made, changed or dropped.
    qint64 schemaVersion() const;
    qint64 stationCount() const;

    // Every column of the table but the pictures (declared BLOB), in the table's order,
    // each checked as a plain name; none when there is no such table.
    QStringList columnsWithoutPictures() const;
    // The first and the last row key; none when the table is empty.
    std::optional<std::pair<qint64, qint64>> keySpan() const;

    // Which rows rows() reads: all of them in the engine's order, or those up to a key
    // or past it, in key order.
    enum class Keys { All, UpTo, After };
    // The rows' values of these columns (names from columnsWithoutPictures()), in that
    // order.
    TypedRowCursor rows(const QStringList& columns, Keys keys = Keys::All, qint64 bound = 0) const;

private:
    std::unique_ptr<NativeReadConnection> own;
    const Database* db = nullptr;
    qint64 number(const char* sql) const;
};
