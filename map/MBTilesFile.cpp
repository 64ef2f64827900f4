#include "map/MBTilesFile.h"

#include "map/WebMercator.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace {
// Every SQLite file starts with these 16 bytes; anything else is refused before SQLite sees it.
constexpr char SqliteHeader[] = "SQLite format 3";

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

// A tile's west, north, east, south edges in degrees.
struct TileEdges {
    double west, north, east, south;
};

TileEdges edgesOf(int zoom, int x, int y)
{
    const double size = WebMercator::worldSize(zoom) / double(1 << zoom);
    const auto topLeft = WebMercator::fromWorld(QPointF(x * size, y * size), zoom);
    const auto bottomRight = WebMercator::fromWorld(QPointF((x + 1) * size, (y + 1) * size), zoom);
    return {topLeft.longitude, topLeft.latitude, bottomRight.longitude, bottomRight.latitude};
}
} // namespace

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
    char header[16] = {};
    if (probe.read(header, 16) != 16 || QByteArray(header, 15) != QByteArray(SqliteHeader)) {
        error = QStringLiteral("El archivo %1 no es un archivo MBTiles (no es una base de datos SQLite)").arg(path);
        return;
    }
    probe.close();
    // immutable=1: SQLite takes no lock and never writes, not even a journal, so the file
    // stays exactly as it is and other programs can write it while the map reads.
    const QByteArray uri = QByteArrayLiteral("file:")
        + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + QByteArrayLiteral("?immutable=1");
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        close(QStringLiteral("No se puede abrir el archivo MBTiles %1").arg(path));
        return;
    }
    if (sqlite3_prepare_v2(db, "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3",
                           -1, &select, nullptr)
        != SQLITE_OK) {
        close(QStringLiteral("El archivo %1 no es un archivo MBTiles: no tiene la tabla de teselas").arg(path));
        return;
    }
    readMetadata();
}

MBTilesFile::~MBTilesFile()
{
    close(error);
}

void MBTilesFile::close(const QString& why)
{
    error = why;
    sqlite3_finalize(select);
    select = nullptr;
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
}

void MBTilesFile::readMetadata()
{
    title = QFileInfo(file).completeBaseName();
    QString format;
    bool zoomsKnown[2] = {false, false};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, value FROM metadata", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const QString key = columnText(statement, 0).trimmed().toLower();
            const QString value = columnText(statement, 1).trimmed();
            bool ok = false;
            if (key == QLatin1String("name") && !value.isEmpty()) {
                title = value;
            } else if (key == QLatin1String("attribution")) {
                credit = value;
            } else if (key == QLatin1String("format")) {
                format = value.toLower();
            } else if (key == QLatin1String("minzoom")) {
                lowest = value.toInt(&ok);
                zoomsKnown[0] = ok;
            } else if (key == QLatin1String("maxzoom")) {
                highest = value.toInt(&ok);
                zoomsKnown[1] = ok;
            } else if (key == QLatin1String("bounds")) {
                const QStringList parts = value.split(QLatin1Char(','));
                double edge[4];
                bool all = parts.size() == 4;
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
    }
    sqlite3_finalize(statement);
    if (format == QLatin1String("pbf") || format == QLatin1String("mvt")) {
        close(QStringLiteral("El archivo %1 contiene teselas vectoriales; solo se admiten MBTiles de imágenes "
                             "(PNG o JPEG)")
                  .arg(file));
        return;
    }
    if (!zoomsKnown[0] || !zoomsKnown[1]) {
        // The range from the tiles themselves (the table's index answers at once).
        if (sqlite3_prepare_v2(db, "SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles", -1, &statement, nullptr)
                == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
            lowest = sqlite3_column_int(statement, 0);
            highest = sqlite3_column_int(statement, 1);
        }
        sqlite3_finalize(statement);
    }
    lowest = qBound(0, lowest, WebMercator::MaxZoom);
    highest = qBound(-1, highest, WebMercator::MaxZoom);
    if (highest < lowest)
        close(QStringLiteral("El archivo MBTiles %1 no contiene teselas").arg(file));
}

bool MBTilesFile::covers(int zoom, int x, int y) const
{
    if (!db || zoom < lowest || zoom > highest)
        return false;
    const int tiles = 1 << zoom;
    if (x < 0 || y < 0 || x >= tiles || y >= tiles)
        return false;
    const TileEdges edges = edgesOf(zoom, x, y);
    return edges.east > west && edges.west < east && edges.north > south && edges.south < north;
}

QByteArray MBTilesFile::tileData(int zoom, int x, int y)
{
    if (!covers(zoom, x, y))
        return {};
    QByteArray data;
    sqlite3_reset(select);
    sqlite3_bind_int(select, 1, zoom);
    sqlite3_bind_int(select, 2, x);
    sqlite3_bind_int(select, 3, (1 << zoom) - 1 - y); // rows counted from the south
    const int step = sqlite3_step(select);
    if (step == SQLITE_ROW) {
        const int size = sqlite3_column_bytes(select, 0);
        if (size > 0)
            data = QByteArray(static_cast<const char*>(sqlite3_column_blob(select, 0)), size);
    } else if (step != SQLITE_DONE) {
        // The file changed or went away under the map: it gives no more tiles.
        const QString why = QStringLiteral("No se puede leer el archivo MBTiles %1: %2")
                                .arg(file, QString::fromUtf8(sqlite3_errmsg(db)));
        close(why);
        return {};
    }
    sqlite3_reset(select);
    return data;
}

QImage MBTilesFile::tile(int zoom, int x, int y)
{
    const QByteArray data = tileData(zoom, x, y);
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}

QString MBTilesFile::label() const
{
    QString details = credit;
    if (!details.isEmpty())
        details += QStringLiteral(", ");
    details += QStringLiteral("zoom %1–%2").arg(lowest).arg(highest);
    return QStringLiteral("%1 (%2)").arg(title, details);
}
