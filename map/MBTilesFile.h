#pragma once
#include <QImage>
#include <QString>

#include <memory>

class MBTilesReader;

// A base map carried offline as an MBTiles file: an SQLite file whose table "tiles" holds
// raster tiles (PNG or JPEG) by zoom_level, tile_column and tile_row, the rows counted from
// the south. The file is only ever read: it is opened read-only and immutable, so the
// program never writes, locks or changes it, and another program may keep using it.
class MBTilesFile {
public:
    // Opens the file; on failure problem() says why, in the words shown to the user.
    explicit MBTilesFile(const QString& path);
    ~MBTilesFile();
    MBTilesFile(const MBTilesFile&) = delete;
    MBTilesFile& operator=(const MBTilesFile&) = delete;

    bool isOpen() const { return rows != nullptr; }
    QString problem() const { return error; }
    QString path() const { return file; }

    // From the metadata table (name falls back to the file's name).
    QString name() const { return title; }
    QString attribution() const { return credit; }
    int minZoom() const { return lowest; }
    int maxZoom() const { return highest; }

    // True when the file may hold the tile: its zoom is in the file's range and the tile
    // overlaps the file's bounds. x and y count from the north-west, as the map does.
    bool covers(int zoom, int x, int y) const;
    // The tile decoded, or a null image when the file does not have it or it is no image.
    QImage tile(int zoom, int x, int y);
    // The stored bytes of the tile, empty when the file does not have it.
    QByteArray tileData(int zoom, int x, int y);

    // "Nombre (atribución, zoom 3–12)": the file as the map's attribution line names it.
    QString label() const;

private:
    void readMetadata();
    void close(const QString& why);

    QString file;
    QString error;
    std::unique_ptr<MBTilesReader> rows; // none once closed
    QString title;
    QString credit;
    int lowest = 0;
    int highest = -1;
    double west = -180, south = -90, east = 180, north = 90;
};
