/*
 * Reads an MBTiles file through the SQLite C API. The constructor opens the file by URI and
 * prepares the one tile query, and readTile binds and steps that query again for each tile.
 * metadata and zoomRange each prepare and finalize a statement of their own. The state the
 * constructor sets decides what each reader may do: Failed allows nothing, and NoTileTable still
 * allows metadata.
 */
#include "store/MBTilesReader.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace {

// Copies exactly the column's byte count, so the text is not cut at an embedded NUL. A NULL column
// gives a null QString.
QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

} // namespace

MBTilesReader::MBTilesReader(const QString& path)
{
    // The absolute path is percent-encoded except for '/', so characters such as '?' or '#' in a
    // file name are not read as parts of the URI.
    const QByteArray uri = QByteArrayLiteral("file:")
        + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + QByteArrayLiteral("?immutable=1");
    // On failure the state stays Failed. The engine may still have set db, and the destructor
    // closes it.
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return;
    // Preparing fails when the file has no tiles table, which the state records as NoTileTable.
    if (sqlite3_prepare_v2(db, "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3",
                           -1, &select, nullptr)
        != SQLITE_OK) {
        state = Opening::NoTileTable;
        return;
    }
    state = Opening::Opened;
}

MBTilesReader::~MBTilesReader()
{
    // Finalizing a null statement is a harmless no-op in SQLite, so this holds after a failed open
    // too.
    sqlite3_finalize(select);
    if (db)
        sqlite3_close_v2(db);
}

QList<std::pair<QString, QString>> MBTilesReader::metadata() const
{
    QList<std::pair<QString, QString>> rows;
    sqlite3_stmt* statement = nullptr;
    // This also runs when there is no tiles table. A file without a metadata table fails the
    // prepare and yields an empty list.
    if (state != Opening::Failed
        && sqlite3_prepare_v2(db, "SELECT name, value FROM metadata", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.append({columnText(statement, 0), columnText(statement, 1)});
    }
    sqlite3_finalize(statement);
    return rows;
}

std::optional<std::pair<int, int>> MBTilesReader::zoomRange() const
{
    std::optional<std::pair<int, int>> range;
    // MIN and MAX over an empty table still return one row, holding NULLs, so the NULL check is
    // what gives no range when there are no tiles.
    sqlite3_stmt* statement = nullptr;
    // The table's index answers at once.
    if (state == Opening::Opened
        && sqlite3_prepare_v2(db, "SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles", -1, &statement, nullptr)
               == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        range = std::pair(sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1));
    sqlite3_finalize(statement);
    return range;
}

bool MBTilesReader::readTile(int zoom, int column, int row, QByteArray& data, QString& why)
{
    data.clear();
    if (state != Opening::Opened)
        return false;
    // Resetting before binding makes each read start the query afresh, even if an earlier call
    // stopped partway.
    sqlite3_reset(select);
    sqlite3_bind_int(select, 1, zoom);
    sqlite3_bind_int(select, 2, column);
    sqlite3_bind_int(select, 3, row);
    const int step = sqlite3_step(select);
    if (step == SQLITE_ROW) {
        const int size = sqlite3_column_bytes(select, 0);
        // A zero-length or NULL blob leaves data empty, the same as a missing tile, and the call
        // still succeeds.
        if (size > 0)
            data = QByteArray(static_cast<const char*>(sqlite3_column_blob(select, 0)), size);
    } else if (step != SQLITE_DONE) {
        // The message is read before the reset, while it still describes this step's failure.
        why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_reset(select);
        return false;
    }
    sqlite3_reset(select);
    return true;
}
