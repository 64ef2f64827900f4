/*
 * Checks MapRenderer against a LoopbackTileServer that gives each zoom, x and y tile its own
 * colour, so every drawn pixel can be traced back to the tile the projection puts under it.
 * requestTiles is called, and polled until it reports nothing outstanding, before paint shows the
 * fetched tiles. The renderer then reuses those tiles for wrapped longitudes and for a deeper zoom
 * once the server stops. Markers come from a MarkerSet, and paint reports what it drew through
 * DrawnItem entries. MapState is checked by a save-and-load round trip and by a failing write and
 * failing reads.
 */
#include "LoopbackTileServer.h"
#include "map/MapRenderer.h"
#include "map/MapState.h"
#include "map/TileFetcher.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Paints one frame into an image of the viewport's size; the markers and the drawn list are
// optional.
QImage draw(MapRenderer& renderer, const MapViewport& view, const MarkerSet* markers = nullptr,
            QVector<DrawnItem>* drawn = nullptr)
{
    QImage image(view.size, QImage::Format_RGB32);
    QPainter painter(&image);
    renderer.paint(painter, view, markers, drawn);
    return image;
}
} // namespace

TEST(MapRendererTest, TilesLandWhereTheProjectionPutsThem)
{
    LoopbackTileServer server;
    ASSERT_TRUE(server.start());
    TileFetcher fetcher;
    MapRenderer renderer(&fetcher);
    // The OSM entry's URL is replaced with the loopback server's template, so every tile comes
    // from the test server.
    renderer.setServer(TileServers::resolve(TileServerIndex::OSM, {{"OSMUrl", server.urlTemplate()}}));

    // Zoom 2 centred on (0, 0) in 512 x 512: tiles 1..2 both ways, their corner in the middle.
    MapViewport view;
    view.zoom = 2;
    view.size = QSize(512, 512);
    // At zoom 2 a 512×512 view covers 2×2 tiles, so the first call issues four requests.
    EXPECT_EQ(renderer.requestTiles(view), 4);
    // Polls requestTiles for up to 10 seconds until no tile is still outstanding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.requestTiles(view) == 0; }, 10000));
    const QImage image = draw(renderer, view);
    // The centre (0, 0) is world pixel (512, 512), so the screen's top-left is world (256, 256),
    // in tile (1, 1), and screen (256, 256) is world (768, 768), in tile (2, 2).
    EXPECT_EQ(image.pixelColor(10, 10).rgb(), LoopbackTileServer::colourOf(2, 1, 1).rgb());
    EXPECT_EQ(image.pixelColor(255, 255).rgb(), LoopbackTileServer::colourOf(2, 1, 1).rgb());
    EXPECT_EQ(image.pixelColor(256, 256).rgb(), LoopbackTileServer::colourOf(2, 2, 2).rgb());
    // Screen (500, 20) is world (756, 276): column 2, row 1.
    EXPECT_EQ(image.pixelColor(500, 20).rgb(), LoopbackTileServer::colourOf(2, 2, 1).rgb());

    // Across the antimeridian the world repeats.
    MapViewport east = view;
    east.longitude = 180;
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.requestTiles(east) == 0; }, 10000));
    const QImage wrapped = draw(renderer, east);
    // Centred on 180°, the screen's left edge is world x 768, so x 10 falls in tile 3, and x 300
    // is world 1068, past the 1024 edge, which wraps to tile 0.
    EXPECT_EQ(wrapped.pixelColor(10, 10).rgb(), LoopbackTileServer::colourOf(2, 3, 1).rgb());
    EXPECT_EQ(wrapped.pixelColor(300, 10).rgb(), LoopbackTileServer::colourOf(2, 0, 1).rgb());

    // One level deeper with the server gone: the zoom-2 tiles in memory stand in, enlarged.
    server.stop();
    view.zoom = 3;
    // At zoom 3 the tiles cannot be fetched. The top-left, world 768, sits inside zoom-2 tile 1,
    // and world 1168 sits inside zoom-2 tile 2, which gives the expected colours.
    renderer.requestTiles(view);
    const QImage deeper = draw(renderer, view);
    EXPECT_EQ(deeper.pixelColor(10, 10).rgb(), LoopbackTileServer::colourOf(2, 1, 1).rgb());
    EXPECT_EQ(deeper.pixelColor(400, 400).rgb(), LoopbackTileServer::colourOf(2, 2, 2).rgb());

}

TEST(MapRendererTest, MarkersStandOnTheirPointAndClustersShowABadge)
{
    TileFetcher fetcher;
    MapRenderer renderer(&fetcher); // no tiles: "None"
    MarkerSet markers;
    MapMarker marker;
    marker.latitude = 0;
    marker.longitude = 0;
    marker.YAnchor = DefaultMarkerHeight; // the drawn pin: its tip on the point
    marker.Tag = 5;
    markers.add(marker);
    marker.latitude = 40;
    marker.longitude = 40;
    markers.add(marker);
    // The same marker is added twice at (40, 40) to make a two-marker cluster, while the one at
    // (0, 0) stands alone.
    markers.add(marker);

    MapViewport view;
    view.zoom = 2;
    view.size = QSize(512, 512);
    QVector<DrawnItem> drawn;
    const QImage image = draw(renderer, view, &markers, &drawn);
    ASSERT_EQ(drawn.size(), 2);
    // The order of drawn items is not fixed, so the single is told apart by its marker index,
    // which is negative for a cluster.
    const DrawnItem& single = drawn[0].marker >= 0 ? drawn[0] : drawn[1];
    const DrawnItem& cluster = drawn[0].marker >= 0 ? drawn[1] : drawn[0];
    EXPECT_EQ(single.marker, 0);
    // (0, 0) projects to the screen centre 256, and with YAnchor equal to the pin's height the
    // pin's rectangle ends on that row.
    EXPECT_EQ(single.rect.bottom(), 256);
    EXPECT_NEAR(single.rect.center().x(), 256, 1);
    EXPECT_EQ(cluster.count, 2);
    EXPECT_TRUE(cluster.rect.contains(view.toScreen(40, 40)));
    // The pin's head is above the point, in its colour; the background around is untouched.
    EXPECT_GT(image.pixelColor(249, 256 - 22).red(), 150);
    EXPECT_LT(image.pixelColor(249, 256 - 22).green(), 100);
    // Away from the markers, the pixel keeps the colour the renderer paints when it has no tiles.
    EXPECT_EQ(image.pixelColor(256, 300).rgb(), QColor(0xe5, 0xe3, 0xdf).rgb());
    // A hidden marker is not drawn.
    markers.setVisible(0, false);
    draw(renderer, view, &markers, &drawn);
    // Size 1 after the earlier size 2 shows the drawn list is refilled, not appended to.
    EXPECT_EQ(drawn.size(), 1);
}

TEST(MapStateTest, SavedAndLoadedWhole)
{
    QTemporaryDir dir;
    // Every field is set away from its default, including a non-ASCII hint, so equality after
    // loading shows each one was written and read back.
    MapState state;
    state.latitude = -13.752725;
    state.longitude = -60.205078;
    state.zoom = 10;
    state.tileServer = TileServerIndex::ArcGisWorldImagery;
    state.clusterable = false;
    MapMarker marker;
    marker.latitude = -13.75;
    marker.longitude = -60.2;
    marker.filename = "/x/icons/estacion.png";
    marker.Hint = "Río Ñuble ID#3";
    marker.Tag = 3;
    marker.YAnchor = 36;
    marker.Draggable = true;
    marker.Visible = false;
    state.markers = {marker, MapMarker{}};
    const QString file = dir.filePath("HIDROVAL.MapStat.txt");
    ASSERT_TRUE(SaveMapState(file, state));
    const std::optional<MapState> loaded = LoadMapState(file);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, state);

    QString error;
    // A folder that does not exist makes the save fail and fill in the error text.
    EXPECT_FALSE(SaveMapState(dir.filePath("missing/folder/state.txt"), state, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile junk(dir.filePath("junk.txt"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("{\"zoom\": 3}");
    junk.close();
    // A file holding only a zoom is rejected as a whole rather than loaded with defaults, and so
    // is a missing file.
    EXPECT_FALSE(LoadMapState(junk.fileName()).has_value());
    EXPECT_FALSE(LoadMapState(dir.filePath("none.txt")).has_value());
}
