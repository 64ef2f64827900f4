#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// The rows of an MBTiles file (an SQLite file): its metadata table of names and values,
// and its tiles by zoom_level, tile_column and tile_row. The file is opened read-only
// and immutable: the engine takes no lock and writes nothing, not even a journal, so
// the file stays exactly as it is and other programs may write it while it is read.
class MBTilesReader {
public:
    enum class Opening {
        Opened,
        Failed,      // the engine could not open the file
        NoTileTable, // opened, but there is no table of tiles to read
    };
    explicit MBTilesReader(const QString& path);
    ~MBTilesReader();
    MBTilesReader(const MBTilesReader&) = delete;
    MBTilesReader& operator=(const MBTilesReader&) = delete;

    Opening opening() const { return state; }

    // Every row of the metadata table as (name, value); none when there is no such table.
    QList<std::pair<QString, QString>> metadata() const;
    // The lowest and highest zoom_level of the tiles; none when there are no tiles.
    std::optional<std::pair<int, int>> zoomRange() const;
    // The stored bytes of a tile (empty when the file has no such tile). False when the
    // file could not be read (it changed or went away): `why` then holds the engine's words.
    bool readTile(int zoom, int column, int row, QByteArray& data, QString& why);

private:
    Opening state = Opening::Failed;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
};
