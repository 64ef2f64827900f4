/*
 * These tests cover MBTilesFile, the reader of an offline MBTiles tile file, and how
 * TileServers::resolve, TileFetcher and OffscreenMapPainter use it. The fixture builds a test file
 * with the GDAL tools in a temporary folder, or skips when the tools are absent. tileAt turns the
 * file's fixed point into a tile number at a zoom. The tests read tiles back and compare pixel
 * colours, and they change the file from outside through raw SQLite calls in execute. They also
 * check that a bad or vanished file is refused with a message that reaches the map's attribution,
 * while the fetcher then answers from the server or with nothing.
 */
#include "tests/support/MBTilesTestFile.h"
#include "map/MBTilesFile.h"
#include "map/MapRenderer.h"
#include "map/StationPictures.h"
#include "map/TileFetcher.h"
#include "map/WebMercator.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

namespace {
class MBTilesFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // make returns an empty path when the GDAL tools could not build the file, and the skip
        // then covers every test of the fixture.
        path = MBTilesTestFile::make(folder.path());
        if (path.isEmpty()) {
            GTEST_SKIP() << "gdal_translate/gdaladdo (gdal-bin) not available";
        }
    }
    // Gives the tile holding the test file's point, with rows counted from the north as
    // WebMercator gives them. The file counts rows from the south, so at zoom 8 row y is stored as
    // 255 - y.
    QPoint tileAt(int zoom) const
    {
        return WebMercator::tileAt(MBTilesTestFile::Latitude, MBTilesTestFile::Longitude, zoom);
    }
    QTemporaryDir folder;
    QString path;
};

// Gives the SHA-256 of the whole file, or empty when it can't be read. Comparing digests before
// and after shows that no byte changed.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Runs a statement on an SQLite file the raw way, as another program would.
int execute(const QString& path, const char* sql, sqlite3** keep = nullptr)
{
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE lets the bad-file cases build a new database from nothing.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // With keep, the connection stays open so the caller can hold a lock and close it later;
    // otherwise it is closed here.
    if (keep)
        *keep = db;
    else
        sqlite3_close(db);
    // Returns the result code of the open or of the statement, for comparison with SQLITE_OK.
    return rc;
}
} // namespace

TEST_F(MBTilesFileTest, ReadsTheTilesInTheRowOrderOfTheFormat)
{
    MBTilesFile file(path);
    ASSERT_TRUE(file.isOpen()) << file.problem().toStdString();
    EXPECT_EQ(file.name(), "Cuenca alta");
    EXPECT_EQ(file.minZoom(), 7);
    EXPECT_EQ(file.maxZoom(), 8);
    // The label joins the file's name with its zoom range.
    EXPECT_EQ(file.label(), "Cuenca alta (zoom 7–8)");
    for (int zoom : {7, 8}) {
        const QPoint tile = tileAt(zoom);
        ASSERT_TRUE(file.covers(zoom, tile.x(), tile.y()));
        const QImage image = file.tile(zoom, tile.x(), tile.y());
        ASSERT_FALSE(image.isNull()) << "zoom " << zoom;
        const QPointF world = WebMercator::toWorld(MBTilesTestFile::Latitude, MBTilesTestFile::Longitude, zoom);
        // Gives the point's pixel inside its tile: world pixel minus the tile's origin. For
        // example, world x 33000 in tile 128 gives 33000 - 128·256 = 232.
        const QPoint pixel(int(world.x()) - tile.x() * 256, int(world.y()) - tile.y() * 256);
        EXPECT_EQ(image.pixelColor(pixel).rgb(), MBTilesTestFile::Colour.rgb()) << "zoom " << zoom;
        // The same row counted from the north does not exist in the file: a reader that
        // forgot the flip would find nothing (or the wrong tile).
        const int flipped = (1 << zoom) - 1 - tile.y();
        EXPECT_TRUE(file.tile(zoom, tile.x(), flipped).isNull());
    }
    EXPECT_FALSE(file.covers(6, tileAt(6).x(), tileAt(6).y()));
    EXPECT_FALSE(file.covers(9, tileAt(9).x(), tileAt(9).y()));
    // Tile 0,0 at zoom 8 is the world's north-west corner, far from the file's area.
    EXPECT_FALSE(file.covers(8, 0, 0)); // far outside the bounds
}

TEST_F(MBTilesFileTest, NeverChangesNorLocksTheFile)
{
    const QByteArray before = digest(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        MBTilesFile file(path);
        ASSERT_TRUE(file.isOpen());
        const QPoint tile = tileAt(8);
        ASSERT_FALSE(file.tile(8, tile.x(), tile.y()).isNull());
        // Another program can take the write lock while the map reads...
        sqlite3* other = nullptr;
        // BEGIN EXCLUSIVE succeeds only if no other connection holds a lock on the file at that
        // moment, so this shows the reader keeps none between reads.
        EXPECT_EQ(execute(path, "BEGIN EXCLUSIVE", &other), SQLITE_OK);
        // ...and the map reads on meanwhile.
        EXPECT_FALSE(file.tile(8, tile.x(), tile.y()).isNull());
        // Rolling back leaves the file as it was before the lock.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_EQ(digest(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    // Neither a rollback journal nor a WAL file may be left, which would show that the reader
    // wrote.
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
}

TEST_F(MBTilesFileTest, BadFilesAreRefusedWithAMessage)
{
    // Each case builds a bad file at its own path and names a piece of the expected message. The
    // "missing" case builds nothing and returns true, so its path stays absent.
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](const QString&) { return true; }, "No se encuentra"},
        {"text",
         [](const QString& p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.write("esto no es una base de datos\n") > 0;
         },
         "no es una base de datos SQLite"},
        {"no tiles table", [](const QString& p) { return execute(p, "CREATE TABLE metadata(name, value)") == SQLITE_OK; },
         "no tiene la tabla de teselas"},
        {"vector tiles",
         [](const QString& p) {
             return execute(p, "CREATE TABLE metadata(name, value); INSERT INTO metadata VALUES('format','pbf');"
                               "CREATE TABLE tiles(zoom_level, tile_column, tile_row, tile_data);"
                               "INSERT INTO tiles VALUES(0,0,0,x'1a00')")
                 == SQLITE_OK;
         },
         "teselas vectoriales"},
        {"empty tiles table",
         [](const QString& p) {
             return execute(p, "CREATE TABLE tiles(zoom_level, tile_column, tile_row, tile_data)") == SQLITE_OK;
         },
         "no contiene teselas"},
        {"2 GB of zeros",
         [](const QString& p) {
             QFile f(p);
             // resize makes a 2 GiB file of zero bytes, which has no SQLite header.
             return f.open(QIODevice::WriteOnly) && f.resize(qint64(2) << 30);
         },
         "no es una base de datos SQLite"},
    };
    int number = 0;
    for (const Case& c : cases) {
        // Numbered paths (bad1.mbtiles, bad2.mbtiles, …) keep one case's file from reaching the
        // next.
        const QString bad = folder.filePath(QStringLiteral("bad%1.mbtiles").arg(++number));
        ASSERT_TRUE(c.make(bad)) << c.name;
        MBTilesFile file(bad);
        EXPECT_FALSE(file.isOpen()) << c.name;
        EXPECT_TRUE(file.problem().contains(QString::fromUtf8(c.message))) << c.name << ": " << file.problem().toStdString();
        EXPECT_TRUE(file.tile(0, 0, 0).isNull()) << c.name;
        // The map names the problem in its attribution line and draws without the file.
        const TileServer server =
            TileServers::resolve(TileServerIndex::None, {{"MBTilesTopo", bad}}, MapSlot::Topographic);
        EXPECT_TRUE(server.offlineFile.isEmpty()) << c.name;
        EXPECT_EQ(server.offlineProblem, file.problem()) << c.name;
        EXPECT_TRUE(server.attribution.contains(file.problem())) << c.name;
        TileFetcher fetcher;
        // With neither a file nor a server, no tile can be given.
        EXPECT_FALSE(fetcher.requestTile(server, 0, 0, 0)) << c.name;
    }
}

TEST_F(MBTilesFileTest, ATileThatIsNoImageIsLeftToTheOtherSources)
{
    const QPoint tile = tileAt(8);
    // The row is written south-counted (255 - y at zoom 8) because the UPDATE goes to the raw
    // table.
    const QByteArray update = QStringLiteral("UPDATE tiles SET tile_data = x'0102030405' WHERE zoom_level = 8 AND "
                                             "tile_column = %1 AND tile_row = %2")
                                  .arg(tile.x())
                                  .arg(255 - tile.y())
                                  .toUtf8();
    // GDAL may store tiles in a view over two tables: change the table behind it.
    if (execute(path, update.constData()) != SQLITE_OK) {
        // When tiles is a view, the UPDATE fails and the images table behind it is changed
        // instead, in every row.
        ASSERT_EQ(execute(path, "UPDATE images SET tile_data = x'0102030405'"), SQLITE_OK);
    }
    MBTilesFile file(path);
    ASSERT_TRUE(file.isOpen());
    // The five bytes decode to no image, so the reader gives a null image rather than failing.
    EXPECT_TRUE(file.tile(8, tile.x(), tile.y()).isNull());
    TileFetcher fetcher;
    const TileServer server = TileServers::resolve(TileServerIndex::None, {{"MBTilesTopo", path}}, MapSlot::Topographic);
    // Without a server there is no other source, so the request gets nothing.
    EXPECT_FALSE(fetcher.requestTile(server, 8, tile.x(), tile.y()));
}

TEST_F(MBTilesFileTest, ThePictureOfAStationComesFromTheFileWithoutNetwork)
{
    // No server at all: every tile of the picture has to come from the file.
    const QMap<QString, QString> settings{{"MBTilesOrto", path}};
    TileFetcher fetcher;
    OffscreenMapPainter painter(&fetcher, settings);
    const StationPictureView site = StationPictureViews(MBTilesTestFile::Longitude, MBTilesTestFile::Latitude,
                                                        TileServerIndex::None, TileServerIndex::None)
                                        .at(2);
    // Entry 2 of the views must be the orthoimage one, the slot the settings give the file to.
    ASSERT_EQ(site.slot, MapSlot::Orthoimage);
    const DrawnMap drawn = painter.draw(site, nullptr);
    // Every tile the picture needed came from the file.
    EXPECT_EQ(drawn.tiles.obtained, drawn.tiles.needed);
    EXPECT_GT(drawn.tiles.needed, 0);
    EXPECT_EQ(drawn.image.pixelColor(125, 125).rgb(), MBTilesTestFile::Colour.rgb());
    // Nothing is left queued for the network.
    EXPECT_EQ(fetcher.pendingCount(), 0);
    // The topographic slot has no file: its picture of the same place stays empty.
    const StationPictureView topo = StationPictureViews(MBTilesTestFile::Longitude, MBTilesTestFile::Latitude,
                                                        TileServerIndex::None, TileServerIndex::None)
                                        .at(1);
    // The topographic view has no file and no server, so that point shows no file colour.
    EXPECT_NE(painter.draw(topo, nullptr).image.pixelColor(125, 125).rgb(), MBTilesTestFile::Colour.rgb());
}

TEST_F(MBTilesFileTest, TheAttributionNamesTheFileAndTheServerFillsTheRest)
{
    const TileServer server =
        TileServers::resolve(TileServerIndex::OSM, {{"MBTilesTopo", path}}, MapSlot::Topographic);
    EXPECT_EQ(server.offlineFile, path);
    // The file's label comes first, then the server's own attribution.
    EXPECT_EQ(server.attribution, "Cuenca alta (zoom 7–8) | © OpenStreetMap contributors");
    // The zoom limit is the server's, not the file's 8.
    EXPECT_EQ(server.maxZoom, 19);
    EXPECT_TRUE(TileServers::resolve(TileServerIndex::OSM, {{"MBTilesTopo", path}}, MapSlot::Orthoimage)
                    .offlineFile.isEmpty());
    TileFetcher fetcher;
    const QPoint inside = tileAt(8);
    // Inside the file, the tile is available at once.
    EXPECT_TRUE(fetcher.requestTile(server, 8, inside.x(), inside.y()));
    // Outside the file the server is asked (queued, nothing in memory yet).
    EXPECT_FALSE(fetcher.requestTile(server, 8, 0, 0));
    // The pending key uses the server's cache name with the asked zoom and tile.
    EXPECT_TRUE(fetcher.isPending(TileKey{server.cacheName(), 8, 0, 0}));
}

TEST_F(MBTilesFileTest, AFileRemovedWhileTheMapRunsDoesNotStopIt)
{
    const TileServer server = TileServers::resolve(TileServerIndex::None, {{"MBTilesTopo", path}}, MapSlot::Topographic);
    TileFetcher fetcher;
    const QPoint tile = tileAt(7);
    EXPECT_TRUE(fetcher.requestTile(server, 7, tile.x(), tile.y()));
    ASSERT_TRUE(QFile::remove(path));
    const QPoint deeper = tileAt(8);
    // The result is ignored: either outcome is accepted, as long as the fetcher keeps running.
    fetcher.requestTile(server, 8, deeper.x(), deeper.y()); // either still readable or refused: no crash
    fetcher.closeOfflineFiles();
    // After closeOfflineFiles, a tile next to the deeper one is not given.
    EXPECT_FALSE(fetcher.requestTile(server, 8, deeper.x() + 1, deeper.y()));
    const TileServer again = TileServers::resolve(TileServerIndex::None, {{"MBTilesTopo", path}}, MapSlot::Topographic);
    // Resolving again finds the file gone and reports it.
    EXPECT_TRUE(again.offlineProblem.contains("No se encuentra"));
}
