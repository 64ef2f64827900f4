// Map figures for dense station networks: reloading the station markers (query, marker
// descriptions, hand-over to the map) and drawing one 1280 x 800 frame with clustering,
// tiles in memory, at a country-wide zoom (3) and a valley-wide zoom (10).
#include "bench/SyntheticDatabase.h"
#include "map/MapMarkers.h"
#include "map/MBTilesFile.h"
#include "map/MapRenderer.h"
#include "map/MarkerQuality.h"
#include "map/TileFetcher.h"
#include "rules/QualityIndexes.h"
#include "store/Database.h"
#include "tests/map/LoopbackTileServer.h"
#include "ui/map/MapWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QPainter>
#include <QSqlQuery>
#include <QTimer>

#include <sqlite3.h>

#include <cmath>

#include <map>
#include <memory>

namespace {

// The marker icons stand beside the programs, in the runtime folder.
QString programFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
}

Database& stationDatabase(int stations)
{
    static std::map<int, std::unique_ptr<Database>> open;
    auto& db = open[stations];
    if (!db) {
        db = std::make_unique<Database>(QStringLiteral("bench-map-%1").arg(stations));
        db->openFile(SyntheticDatabasePath({stations, 0, 0}));
    }
    return *db;
}

// The station layer's rows read through QtSql: id, label, longitude, latitude.
QList<MarkerRow> readStationRows(const Database& db)
{
    QList<MarkerRow> rows;
    QSqlQuery query = db.exec(QStringLiteral("SELECT ID,Nombre,CoordX,CoordY FROM Tbl_Estaciones"));
    while (query.next())
        rows.append({query.value(0), query.value(1), query.value(2), query.value(3)});
    return rows;
}

// The whole reload as the main window does it on a tab change or after a post.
void ReloadStationMarkers(benchmark::State& state)
{
    const Database& db = stationDatabase(int(state.range(0)));
    MapWidget map;
    map.resize(1280, 800);
    const QString folder = programFolder();
    for (auto _ : state) {
        map.beginUpdate();
        map.clearShapes();
        map.setClusterable(true);
        map.setMarkers(BuildLayerMarkers(MarkerLayer::stations(), readStationRows(db), folder));
        map.endUpdate();
        benchmark::DoNotOptimize(map.markerCount());
    }
    state.counters["markers"] = map.markerCount();
}
BENCHMARK(ReloadStationMarkers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same without the query: what the map side costs.
void MarkersToMap(benchmark::State& state)
{
    const QList<MarkerRow> rows = readStationRows(stationDatabase(int(state.range(0))));
    MapWidget map;
    const QString folder = programFolder();
    for (auto _ : state) {
        map.beginUpdate();
        map.clearShapes();
        map.setMarkers(BuildLayerMarkers(MarkerLayer::stations(), rows, folder));
        map.endUpdate();
    }
}
BENCHMARK(MarkersToMap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A copy of the synthetic database of 10 000 stations and 100 000 samples whose samples
// hold an index, of either variant, in nine cases out of ten.
Database& indexedDatabase()
{
    static QTemporaryDir dir;
    static std::unique_ptr<Database> db;
    if (!db) {
        const QString path = dir.filePath(QStringLiteral("indexed.sqlite"));
        QFile::copy(SyntheticDatabasePath({10000, 100000, 0}), path);
        db = std::make_unique<Database>(QStringLiteral("bench-map-indexed"));
        db->openFile(path);
        db->exec(QStringLiteral("UPDATE Tbl_Muestra SET"
                                " R_IMEERA_B = CASE WHEN ID % 10 IN (1, 3, 5, 7) THEN (ID * 37) % 120 END,"
                                " R_IMEERA_P = CASE WHEN ID % 10 IN (2, 4, 6, 8, 9) THEN (ID * 53) % 130 END"));
    }
    return *db;
}

// The quality map switched on: every station's latest index in one statement.
void ReadStationIndexes(benchmark::State& state)
{
    const Database& db = indexedDatabase();
    qsizetype stations = 0;
    for (auto _ : state)
        stations = ReadLatestStationIndexes(db).size();
    state.counters["stations"] = double(stations);
}
BENCHMARK(ReadStationIndexes)->Unit(benchmark::kMillisecond);

// A sample stored on the quality map: its station's latest index read again.
void ReadOneStationIndex(benchmark::State& state)
{
    const Database& db = indexedDatabase();
    int station = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLatestStationIndex(db, 1 + (station++ % 10000)));
}
BENCHMARK(ReadOneStationIndex)->Unit(benchmark::kMicrosecond);

// A marker reload on the quality map: the indexes kept are given to the markers.
void ColourStationMarkers(benchmark::State& state)
{
    const Database& db = indexedDatabase();
    QHash<int, MarkerQuality> qualities;
    const QHash<int, StoredIndex> indexes = ReadLatestStationIndexes(db);
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it)
        qualities.insert(it.key(), QualityOf(it.value()));
    const QVector<MapMarker> markers = BuildLayerMarkers(MarkerLayer::stations(), readStationRows(db),
                                                         programFolder());
    for (auto _ : state) {
        QVector<MapMarker> coloured = markers;
        ApplyQuality(coloured, qualities);
        benchmark::DoNotOptimize(coloured.data());
    }
}
BENCHMARK(ColourStationMarkers)->Unit(benchmark::kMillisecond);

struct FrameSetup {
    LoopbackTileServer server;
    TileFetcher fetcher;
    MapRenderer renderer{&fetcher};
    MarkerSet markers;
    MapViewport view;

    FrameSetup(int stations, int zoom)
    {
        server.start();
        renderer.setServer(TileServers::resolve(TileServerIndex::ArcGisWorldTopoMap,
                                                {{"ArcGisWorldTopoMapUrl", server.urlTemplate()},
                                                 {"ArcGisWorldTopoMapAttribution", "Powered by Esri | Esri"}}));
        markers.replace(BuildLayerMarkers(MarkerLayer::stations(),
                                          readStationRows(stationDatabase(stations)),
                                          programFolder()));
        view.latitude = -9.0;
        view.longitude = -72.5;
        view.zoom = zoom;
        view.size = QSize(1280, 800);
        // Tiles in memory, as on a map already looked at.
        QEventLoop loop;
        while (renderer.requestTiles(view) > 0) {
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
};

// One frame while panning: clusters of this zoom already built.
void DrawFrame(benchmark::State& state)
{
    FrameSetup setup(int(state.range(0)), int(state.range(1)));
    QImage frame(setup.view.size, QImage::Format_RGB32);
    QVector<DrawnItem> drawn;
    setup.markers.level(setup.view.zoom);
    for (auto _ : state) {
        QPainter painter(&frame);
        setup.renderer.paint(painter, setup.view, &setup.markers, &drawn);
    }
    int clusters = 0;
    for (const DrawnItem& item : drawn)
        clusters += item.marker < 0;
    state.counters["drawn"] = drawn.size();
    state.counters["clusters"] = clusters;
}
BENCHMARK(DrawFrame)->Args({10000, 3})->Args({10000, 10})->Args({100000, 3})->Args({100000, 10})
    ->Unit(benchmark::kMillisecond);

// The first frame at a new zoom: the clusters of that zoom are built, then drawn.
void DrawFirstFrameAtZoom(benchmark::State& state)
{
    FrameSetup setup(int(state.range(0)), int(state.range(1)));
    QImage frame(setup.view.size, QImage::Format_RGB32);
    MarkerSet fresh;
    for (auto _ : state) {
        state.PauseTiming();
        fresh = setup.markers; // the same markers, no clusters built yet
        fresh.setCellSize(fresh.cellSize() + 1);
        fresh.setCellSize(fresh.cellSize() - 1);
        state.ResumeTiming();
        QPainter painter(&frame);
        setup.renderer.paint(painter, setup.view, &fresh, nullptr);
    }
}
BENCHMARK(DrawFirstFrameAtZoom)->Args({10000, 3})->Args({10000, 10})->Args({100000, 3})->Args({100000, 10})
    ->Unit(benchmark::kMillisecond);

// An offline base map of about 500 MB: zoom 14 JPEG tiles of noise (which compresses
// as badly as an orthophoto) over a square of the Andes, made once in the temporary
// folder and kept there for later runs (HIDROVAL_BENCH_MBTILES names another file).
constexpr int OfflineZoom = 14;
constexpr qint64 OfflineBytes = qint64(500) << 20;
int offlineSide = 0; // tiles per side of the square the file covers

QString offlineMapFile()
{
    const QString given = qEnvironmentVariable("HIDROVAL_BENCH_MBTILES");
    if (!given.isEmpty())
        return given;
    const QString path = QDir::temp().filePath(QStringLiteral("hidroval-bench-500mb.mbtiles"));
    sqlite3* db = nullptr;
    if (QFileInfo(path).size() > OfflineBytes * 9 / 10) {
        // The square's side, from the tiles the file holds.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tiles", -1, &count, nullptr);
        if (sqlite3_step(count) == SQLITE_ROW)
            offlineSide = int(std::sqrt(double(sqlite3_column_int(count, 0))));
        sqlite3_finalize(count);
        sqlite3_close(db);
        return path;
    }
    QFile::remove(path);
    QVector<QByteArray> tiles;
    QRandomGenerator random(14);
    for (int i = 0; i < 32; ++i) {
        QImage tile(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y) {
            auto* line = reinterpret_cast<quint32*>(tile.scanLine(y));
            for (int x = 0; x < 256; ++x)
                line[x] = 0xff000000u | (random.generate() & 0x7f7f7fu);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "JPEG", 85);
        tiles << bytes;
    }
    qint64 tileBytes = 0;
    for (const QByteArray& tile : std::as_const(tiles))
        tileBytes += tile.size();
    offlineSide = int(std::sqrt(double(OfflineBytes) / (double(tileBytes) / tiles.size())));
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                 "CREATE TABLE metadata(name text, value text);"
                 "INSERT INTO metadata VALUES('name','Banco'),('format','jpg'),('minzoom','14'),('maxzoom','14');"
                 "CREATE TABLE tiles(zoom_level integer, tile_column integer, tile_row integer, tile_data blob);"
                 "CREATE UNIQUE INDEX tile_index ON tiles(zoom_level, tile_column, tile_row);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES(?1, ?2, ?3, ?4)", -1, &insert, nullptr);
    const QPoint corner = WebMercator::tileAt(-13.0, -61.0, OfflineZoom);
    for (int dx = 0; dx < offlineSide; ++dx) {
        for (int dy = 0; dy < offlineSide; ++dy) {
            const QByteArray& tile = tiles[(dx * 7 + dy) % tiles.size()];
            sqlite3_bind_int(insert, 1, OfflineZoom);
            sqlite3_bind_int(insert, 2, corner.x() + dx);
            sqlite3_bind_int(insert, 3, (1 << OfflineZoom) - 1 - (corner.y() + dy));
            sqlite3_bind_blob(insert, 4, tile.constData(), int(tile.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// A 1366 x 768 view of a place not seen before, every tile read from the 500 MB file and
// decoded: what a field laptop shows after each pan or zoom (goal: under 50 ms).
void DrawViewFromMBTiles(benchmark::State& state)
{
    const QString path = offlineMapFile();
    TileFetcher fetcher;
    fetcher.setMemoryLimit(8); // a few views: every view here is a new one
    MapRenderer renderer(&fetcher);
    renderer.setServer(TileServers::resolve(TileServerIndex::None, {{QStringLiteral("MBTilesTopo"), path}},
                                            MapSlot::Topographic));
    const QPoint corner = WebMercator::tileAt(-13.0, -61.0, OfflineZoom);
    MapViewport view;
    view.zoom = OfflineZoom;
    view.size = QSize(1366, 768);
    QImage frame(view.size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    qint64 sizeOnDisk = QFileInfo(path).size();
    int missing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fetcher.clearMemoryCache();
        // Somewhere inside the file, away from its edges.
        const QPointF world((corner.x() + 8 + random.bounded(offlineSide - 16)) * 256.0,
                            (corner.y() + 8 + random.bounded(offlineSide - 16)) * 256.0);
        const WebMercator::LatLon centre = WebMercator::fromWorld(world, OfflineZoom);
        view.latitude = centre.latitude;
        view.longitude = centre.longitude;
        state.ResumeTiming();
        QPainter painter(&frame);
        renderer.paint(painter, view, nullptr, nullptr);
        painter.end();
        state.PauseTiming();
        const TileTally tally = renderer.tileTally(view);
        missing += tally.needed - tally.obtained;
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(sizeOnDisk >> 20);
    state.counters["missing_tiles"] = missing;
}
BENCHMARK(DrawViewFromMBTiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
