/*
 * Opens an MBTiles file in stages and keeps it open only if every stage passes. The stages are:
 * the path is a file, it can be read, it starts with the SQLite header, and MBTilesReader opens it
 * with a tile table. Any failure stores a message for the user in error and leaves rows null,
 * which is what isOpen tests. readMetadata then sets the title, credit, zoom range and bounds, and
 * it refuses vector tiles and empty files. covers screens each request by zoom and bounds before
 * tileData asks the reader. A failed read closes the file, so every later request returns nothing.
 */
#include "map/MBTilesFile.h"

#include "map/WebMercator.h"
#include "store/MBTilesReader.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Every SQLite file starts with these 16 bytes; anything else is refused before SQLite sees it.
constexpr char SqliteHeader[] = "SQLite format 3";

// A tile's west, north, east, south edges in degrees.
struct TileEdges {
    double west, north, east, south;
};

// size is one tile's width in world pixels, the world's width divided by the 2^zoom tiles per
// side. The tile's top-left and bottom-right corners are converted back to degrees. World y grows
// southward, so the top-left corner gives west and north, and the bottom-right gives east and
// south.
TileEdges edgesOf(int zoom, int x, int y)
{
    const double size = WebMercator::worldSize(zoom) / double(1 << zoom);
    const auto topLeft = WebMercator::fromWorld(QPointF(x * size, y * size), zoom);
    const auto bottomRight = WebMercator::fromWorld(QPointF((x + 1) * size, (y + 1) * size), zoom);
    return {topLeft.longitude, topLeft.latitude, bottomRight.longitude, bottomRight.latitude};
}
} // namespace

// Each early return leaves rows null, so the object exists but isOpen is false and problem() holds
// the reason.
MBTilesFile::MBTilesFile(const QString& path) : file(path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        error = QStringLiteral("No se encuentra el archivo MBTiles %1").arg(path);
        return;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se puede leer el archivo MBTiles %1: %2").arg(path, probe.errorString());
        return;
    }
    // Sixteen bytes must be read. Only the first 15 are compared, because QByteArray stops
    // SqliteHeader at its terminating zero.
    char header[16] = {};
    if (probe.read(header, 16) != 16 || QByteArray(header, 15) != QByteArray(SqliteHeader)) {
        error = QStringLiteral("El archivo %1 no es un archivo MBTiles (no es una base de datos SQLite)").arg(path);
        return;
    }
    // The probe is closed before the reader opens the same path.
    probe.close();
    rows = std::make_unique<MBTilesReader>(path);
    switch (rows->opening()) {
    case MBTilesReader::Opening::Failed:
        close(QStringLiteral("No se puede abrir el archivo MBTiles %1").arg(path));
        return;
    case MBTilesReader::Opening::NoTileTable:
        close(QStringLiteral("El archivo %1 no es un archivo MBTiles: no tiene la tabla de teselas").arg(path));
        return;
    case MBTilesReader::Opening::Opened:
        break;
    }
    readMetadata();
}

// Passing the current error keeps the message and only releases the reader.
MBTilesFile::~MBTilesFile()
{
    close(error);
}

// Dropping the reader is what makes isOpen false, and it makes covers, and so tileData and tile,
// return nothing from then on.
void MBTilesFile::close(const QString& why)
{
    error = why;
    rows.reset();
}

void MBTilesFile::readMetadata()
{
    // The file's base name is the fallback title. Only a non-empty name entry replaces it.
    title = QFileInfo(file).completeBaseName();
    QString format;
    bool zoomsKnown[2] = {false, false};
    for (const auto& [name, text] : rows->metadata()) {
        // Keys match regardless of case and surrounding spaces, so " MinZoom" counts as minzoom.
        const QString key = name.trimmed().toLower();
        const QString value = text.trimmed();
        bool ok = false;
        if (key == QLatin1String("name") && !value.isEmpty()) {
            title = value;
        } else if (key == QLatin1String("attribution")) {
            credit = value;
        } else if (key == QLatin1String("format")) {
            format = value.toLower();
        } else if (key == QLatin1String("minzoom")) {
            // zoomsKnown records whether the text parsed. For "abc", ok stays false and the zoom
            // is not trusted.
            lowest = value.toInt(&ok);
            zoomsKnown[0] = ok;
        } else if (key == QLatin1String("maxzoom")) {
            highest = value.toInt(&ok);
            zoomsKnown[1] = ok;
        } else if (key == QLatin1String("bounds")) {
            // bounds is "west,south,east,north". It is kept only with four numbers where west <
            // east and south < north. "-10,35,5,44" gives west -10, south 35, east 5, north 44.
            // "5,35,-10,44" is refused, and the whole-world defaults stay.
            const QStringList parts = value.split(QLatin1Char(','));
            double edge[4];
            bool all = parts.size() == 4;
            // The first value that fails to parse sets all to false, which ends the loop.
            for (int i = 0; all && i < 4; ++i)
                edge[i] = parts[i].trimmed().toDouble(&all);
            if (all && edge[0] < edge[2] && edge[1] < edge[3]) {
                west = edge[0];
                south = edge[1];
                east = edge[2];
                north = edge[3];
            }
        }
    }
    // Vector-tile formats are closed here, before any zoom work.
    if (format == QLatin1String("pbf") || format == QLatin1String("mvt")) {
        close(QStringLiteral("El archivo %1 contiene teselas vectoriales; solo se admiten MBTiles de imágenes "
                             "(PNG o JPEG)")
                  .arg(file));
        return;
    }
    // If either zoom entry is missing or unreadable, both ends are taken from the tiles when the
    // reader can report a range.
    if (!zoomsKnown[0] || !zoomsKnown[1]) {
        // The range from the tiles themselves.
        if (const std::optional<std::pair<int, int>> range = rows->zoomRange()) {
            lowest = range->first;
            highest = range->second;
        }
    }
    // highest may stay at -1 when nothing gave a zoom. It is then below lowest (at least 0), and
    // the file is closed as holding no tiles.
    lowest = qBound(0, lowest, WebMercator::MaxZoom);
    highest = qBound(-1, highest, WebMercator::MaxZoom);
    if (highest < lowest)
        close(QStringLiteral("El archivo MBTiles %1 no contiene teselas").arg(file));
}

bool MBTilesFile::covers(int zoom, int x, int y) const
{
    // The closed check comes first, so a closed file never reaches edgesOf or the reader.
    if (!rows || zoom < lowest || zoom > highest)
        return false;
    const int tiles = 1 << zoom;
    // x and y must lie in 0 to 2^zoom − 1. At zoom 2, x = 4 is refused.
    if (x < 0 || y < 0 || x >= tiles || y >= tiles)
        return false;
    const TileEdges edges = edgesOf(zoom, x, y);
    // The overlap test is strict, so a tile that only touches the bounds along an edge is not
    // covered.
    return edges.east > west && edges.west < east && edges.north > south && edges.south < north;
}

QByteArray MBTilesFile::tileData(int zoom, int x, int y)
{
    if (!covers(zoom, x, y))
        return {};
    QByteArray data;
    QString why;
    // The row is flipped: at zoom 2, map row 0 (the northernmost) is stored as row 3.
    if (!rows->readTile(zoom, x, (1 << zoom) - 1 - y, data, why)) { // rows counted from the south
        // The file changed or went away under the map: it gives no more tiles.
        close(QStringLiteral("No se puede leer el archivo MBTiles %1: %2").arg(file, why));
        return {};
    }
    return data;
}

QImage MBTilesFile::tile(int zoom, int x, int y)
{
    const QByteArray data = tileData(zoom, x, y);
    // QImage detects the format from the bytes. Bytes that are no image give a null image, just as
    // a missing tile does.
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}

QString MBTilesFile::label() const
{
    // With credit "C" and zooms 3 and 12 this gives "Title (C, zoom 3–12)", and without a credit
    // it gives "Title (zoom 3–12)".
    QString details = credit;
    if (!details.isEmpty())
        details += QStringLiteral(", ");
    details += QStringLiteral("zoom %1–%2").arg(lowest).arg(highest);
    return QStringLiteral("%1 (%2)").arg(title, details);
}
