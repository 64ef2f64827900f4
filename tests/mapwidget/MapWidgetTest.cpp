/*
 * These tests drive MapWidget through its public calls, its signals and real Qt input events, and
 * check the results in grabbed frames and in the widget's own coordinate conversions. The
 * MapWidgetInput fixture shows a 600×400 map with no tile server, so a frame holds only the
 * background and the markers, and the pointer tests need no network. OffscreenRender serves
 * coloured tiles from a LoopbackTileServer, so the colour of a pixel tells which tile was drawn
 * there. The other tests cover saving and loading the map's state, the zoom scale, centres that
 * are not finite, and an MBTiles file attached to one map slot.
 */
#include "tests/map/LoopbackTileServer.h"
#include "tests/support/MBTilesTestFile.h"
#include "ui/map/MapWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <limits>

namespace {
// The colour the map leaves where no tile or marker is drawn. The pin and blank-tile checks below
// compare pixels against it.
const QColor Background(0xe5, 0xe3, 0xdf);

MapMarker markerAt(double latitude, double longitude, int tag)
{
    MapMarker marker;
    marker.latitude = latitude;
    marker.longitude = longitude;
    // The hint reads "Estación ID#<tag>", and the tooltip and member-menu tests look for that
    // text.
    marker.Tag = tag;
    marker.Hint = QStringLiteral("Estación ID#%1").arg(tag);
    // The pointer tests aim 20 to 22 pixels above a marker's projected point to hit its icon.
    marker.YAnchor = DefaultMarkerHeight;
    return marker;
}

// A map on screen with no tiles, ready for the pointer.
class MapWidgetInput : public testing::Test {
protected:
    void SetUp() override
    {
        map.resize(600, 400);
        // With no tile server, nothing is fetched, and a frame shows only the background and the
        // markers.
        map.setTileServer(TileServerIndex::None);
        map.setZoom(8);
        map.panTo(-13.75, -60.2);
        map.show();
        // Input events and grab() need the window to be exposed on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    }

    // Draws a frame, so what the pointer can hit is known.
    void paint() { map.grab(); }

    QPointF screenOf(double latitude, double longitude) const
    {
        return map.viewport().toScreen(latitude, longitude);
    }

    MapWidget map;
};
} // namespace

TEST_F(MapWidgetInput, ClickOnAMarkerAndDoubleClickOnTheMap)
{
    map.addMarker(markerAt(-13.75, -60.2, 12));
    paint();
    QSignalSpy clicks(&map, &MapWidget::markerClicked);
    QSignalSpy doubles(&map, &MapWidget::mapDoubleClicked);
    const QPoint onIcon = (screenOf(-13.75, -60.2) - QPointF(0, 20)).toPoint();
    QTest::mouseClick(&map, Qt::LeftButton, {}, onIcon);
    ASSERT_EQ(clicks.count(), 1);
    // The first argument is 0 for the only marker added, and the second is the tag given to
    // markerAt.
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 12);

    // Away from the marker a click does nothing; a double-click gives the point, latitude first.
    const QPoint away(50, 350);
    QTest::mouseClick(&map, Qt::LeftButton, {}, away);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseDClick(&map, Qt::LeftButton, {}, away);
    ASSERT_EQ(doubles.count(), 1);
    // The expected point comes from the viewport's own conversion, so the signal must report
    // exactly that value.
    const WebMercator::LatLon expected = map.viewport().toLatLon(away);
    EXPECT_DOUBLE_EQ(doubles.at(0).at(0).toDouble(), expected.latitude);
    EXPECT_DOUBLE_EQ(doubles.at(0).at(1).toDouble(), expected.longitude);
    EXPECT_LT(expected.latitude, -13.75);  // below the centre: further south
    EXPECT_LT(expected.longitude, -60.2); // left of it: further west
    EXPECT_EQ(map.zoom(), 8); // a double-click does not zoom
}

TEST_F(MapWidgetInput, WheelZoomsAroundThePointerAndDragPans)
{
    QSignalSpy bounds(&map, &MapWidget::boundsChanged);
    const QPointF pointer(450, 100);
    const WebMercator::LatLon under = map.viewport().toLatLon(pointer);
    // An angle delta of 120 is one wheel notch, and it takes the zoom from 8 to 9.
    QWheelEvent wheel(pointer, map.mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &wheel);
    EXPECT_EQ(map.zoom(), 9);
    EXPECT_GE(bounds.count(), 1);
    // The geographic point that was under the pointer before the zoom must still be under it,
    // within a pixel.
    const QPointF after = screenOf(under.latitude, under.longitude);
    EXPECT_NEAR(after.x(), pointer.x(), 1);
    EXPECT_NEAR(after.y(), pointer.y(), 1);

    const WebMercator::LatLon grabbed = map.viewport().toLatLon(QPointF(100, 100));
    // The drag goes 60 by 30 pixels in two moves, and the point grabbed at (100, 100) must end at
    // the release point.
    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&map, QPoint(130, 115));
    QTest::mouseMove(&map, QPoint(160, 130));
    QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(160, 130));
    const QPointF moved = screenOf(grabbed.latitude, grabbed.longitude);
    EXPECT_NEAR(moved.x(), 160, 1);
    EXPECT_NEAR(moved.y(), 130, 1);
}

TEST_F(MapWidgetInput, ClickingAClusterZoomsInUntilItsMarkersSeparate)
{
    // At zoom 4 the two markers, 0.1 degree apart, fall into one cluster whose badge sits at their
    // midpoint (-13.75, -60.25).
    map.setZoom(4);
    map.addMarker(markerAt(-13.70, -60.20, 1));
    map.addMarker(markerAt(-13.80, -60.30, 2));
    paint();
    const QPointF badge = screenOf(-13.75, -60.25);

    // Its tooltip lists the hints of its markers.
    QHelpEvent help(QEvent::ToolTip, badge.toPoint(), map.mapToGlobal(badge.toPoint()));
    QApplication::sendEvent(&map, &help);
    EXPECT_TRUE(QToolTip::text().contains("Estación ID#1")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("Estación ID#2"));

    QSignalSpy clicks(&map, &MapWidget::markerClicked);
    // A click on a cluster emits no markerClicked. It zooms in, centred on the badge, until the
    // level holds the two markers as separate items.
    QTest::mouseClick(&map, Qt::LeftButton, {}, badge.toPoint());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_GT(map.zoom(), 4);
    EXPECT_NEAR(map.centreLatitude(), -13.75, 0.01);
    EXPECT_NEAR(map.centreLongitude(), -60.25, 0.01);
    EXPECT_EQ(map.markerGroup().level(map.zoom()).items.size(), 2);
}

TEST_F(MapWidgetInput, MarkersAtOnePointArePickedFromAListOfTheirHints)
{
    // The samples of one station share its point and never separate.
    map.addMarker(markerAt(-13.75, -60.20, 31));
    map.addMarker(markerAt(-13.75, -60.20, 32));
    // At the deepest zoom the two markers still share a point, so a click cannot zoom any further.
    // It opens the member menu instead.
    map.setZoom(WebMercator::MaxZoom);
    map.panTo(-13.75, -60.20);
    paint();
    QSignalSpy clicks(&map, &MapWidget::markerClicked);
    QTest::mouseClick(&map, Qt::LeftButton, {}, screenOf(-13.75, -60.20).toPoint());
    EXPECT_EQ(map.zoom(), WebMercator::MaxZoom);
    auto* menu = map.findChild<QMenu*>("ClusterMembersMenu");
    ASSERT_NE(menu, nullptr);
    QStringList hints;
    for (QAction* a : menu->actions())
        hints << a->text();
    // The menu lists the hints in the order the markers were added, so action 1 belongs to tag 32.
    EXPECT_EQ(hints, (QStringList{"Estación ID#31", "Estación ID#32"}));
    menu->actions().at(1)->trigger();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 32) << "as a click on that marker";
    // The menu is closed so it does not stay open once the test ends.
    menu->close();
}

TEST_F(MapWidgetInput, OnlyADraggableMarkerCanBeDropped)
{
    map.addMarker(markerAt(-13.75, -60.2, 7));
    paint();
    QSignalSpy drops(&map, &MapWidget::markerDropped);
    const QPoint onIcon = (screenOf(-13.75, -60.2) - QPointF(0, 20)).toPoint();
    // The drag passes through the midpoint before it reaches its end. It repaints afterwards, so
    // the next hit test uses the new frame.
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(&map, Qt::LeftButton, {}, from);
        QTest::mouseMove(&map, (from + to) / 2);
        QTest::mouseMove(&map, to);
        QTest::mouseRelease(&map, Qt::LeftButton, {}, to);
        paint();
    };
    // Not draggable: the drag pans the map instead.
    drag(onIcon, onIcon + QPoint(40, 30));
    EXPECT_EQ(drops.count(), 0);
    EXPECT_DOUBLE_EQ(map.marker(0).latitude, -13.75);

    // The first drag panned the map, so the view is recentred to put onIcon back over the icon.
    map.panTo(-13.75, -60.2);
    map.setMarkerDraggable(0, true);
    paint();
    // The target is computed before the drag, while the view still matches the one the drop will
    // be converted in.
    const WebMercator::LatLon target = map.viewport().toLatLon(screenOf(-13.75, -60.2) + QPointF(40, 30));
    drag(onIcon, onIcon + QPoint(40, 30));
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops.at(0).at(1).toInt(), 7);
    EXPECT_NEAR(drops.at(0).at(2).toDouble(), target.latitude, 1e-9);
    EXPECT_NEAR(drops.at(0).at(3).toDouble(), target.longitude, 1e-9);
    EXPECT_NEAR(map.marker(0).latitude, target.latitude, 1e-9);
    EXPECT_DOUBLE_EQ(map.centreLatitude(), -13.75); // the map itself did not move
}

TEST_F(MapWidgetInput, MarkersAddedWithinAnUpdateAppearAtItsEnd)
{
    const QPointF point = screenOf(-13.75, -60.2);
    const auto pinShown = [&] {
        const QImage frame = map.grab().toImage();
        // Seven pixels left of and 22 above the anchor lies inside the pin. Anything other than
        // Background there means a pin was drawn.
        return frame.pixelColor(point.toPoint() - QPoint(7, 22)) != Background;
    };
    EXPECT_FALSE(pinShown());
    map.beginUpdate();
    map.addMarker(markerAt(-13.75, -60.2, 1));
    // Between beginUpdate and endUpdate the added marker is not drawn yet.
    EXPECT_FALSE(pinShown());
    map.endUpdate();
    EXPECT_TRUE(pinShown());
    // clearShapes also removes the markers, so the count drops to 0 and the pin goes.
    map.clearShapes();
    EXPECT_EQ(map.markerCount(), 0);
    EXPECT_FALSE(pinShown());
}

TEST(MapWidgetTest, StateSavedAndLoadedWhole)
{
    QTemporaryDir dir;
    MapWidget first;
    first.panTo(-13.752725, -60.205078);
    first.setZoom(6);
    first.setTileServer(TileServerIndex::OpenTopoMap);
    first.addMarker(markerAt(-13.75, -60.2, 3));
    first.addMarker(markerAt(-14.0, -61.0, 4));
    first.setMarkerVisible(1, false);
    const QString file = dir.filePath("HIDROVAL.MapStat.txt");
    // The saved state includes the view, the tile server, the markers and their visibility, all of
    // which the second widget must take back.
    ASSERT_TRUE(first.saveToFile(file));

    MapWidget second;
    QSignalSpy bounds(&second, &MapWidget::boundsChanged);
    ASSERT_TRUE(second.loadFromFile(file));
    EXPECT_EQ(second.state(), first.state());
    EXPECT_EQ(second.tileServer(), TileServerIndex::OpenTopoMap);
    EXPECT_EQ(second.zoom(), 6);
    EXPECT_FALSE(second.marker(1).Visible);
    EXPECT_GE(bounds.count(), 1);
    // Loading a missing file fails and leaves the state already loaded as it was.
    EXPECT_FALSE(second.loadFromFile(dir.filePath("none.txt")));
    EXPECT_EQ(second.state(), first.state());
}

TEST(MapWidgetTest, PixelToMeterFollowsTheZoom)
{
    MapWidget map;
    map.setZoom(10);
    // 152.874 metres per pixel is the Web Mercator ground resolution on the equator at zoom 10. At
    // zoom 11 the expected value is half of it.
    EXPECT_NEAR(map.pixelToMeter(250, 0), 250 * 152.87405657035, 0.01);
    map.setZoom(11);
    EXPECT_NEAR(map.pixelToMeter(250, 0), 250 * 152.87405657035 / 2, 0.01);
    EXPECT_EQ(map.tileServer(), TileServerIndex::ArcGisWorldTopoMap); // the map starts topographic
}

namespace {
class OffscreenRender : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        settings = {{"ArcGisWorldTopoMapUrl", server.urlTemplate()},
                    {"ArcGisWorldImageryUrl", server.urlTemplate().replace("127.0.0.1", "localhost")}};
        cache = dir.filePath("HIDROVAL.MapCache");
    }

    // The colour of the tile under a pixel of a picture centred on a point.
    static QColor tileColourAt(double latitude, double longitude, int zoom, QPoint pixel)
    {
        // This viewport has the size, centre and zoom of the rendered picture, so a picture pixel
        // converts to the same geographic point the widget drew there.
        MapViewport view;
        view.latitude = latitude;
        view.longitude = longitude;
        view.zoom = zoom;
        view.size = QSize(250, 250);
        const WebMercator::LatLon point = view.toLatLon(pixel);
        return colourOfTileHolding(point.latitude, point.longitude, zoom);
    }

    static QColor colourOfTileHolding(double latitude, double longitude, int zoom)
    {
        const QPoint tile = WebMercator::tileAt(latitude, longitude, zoom);
        // The loopback server gives each tile a colour derived from its zoom and coordinates. The
        // expected pixel colour is the colour of the tile that holds the point.
        return LoopbackTileServer::colourOf(zoom, tile.x(), tile.y());
    }

    QTemporaryDir dir;
    LoopbackTileServer server;
    QMap<QString, QString> settings;
    QString cache;
};
} // namespace

TEST_F(OffscreenRender, StationPicturesWaitForTheirTilesAndWorkOfflineFromTheCache)
{
    const double lat = -13.75, lon = -60.2;
    {
        MapWidget map;
        map.setTileSettings(settings);
        map.setCacheFolder(cache);
        map.panTo(0, 0);
        map.setZoom(3);
        map.addMarker(markerAt(lat, lon, 1));
        map.addMarker(markerAt(lat + 0.01, lon + 0.01, 2));
        // Marker 2 is hidden, so only marker 1 can cover tile pixels near the centre.
        map.setMarkerVisible(1, false); // only the station's own marker

        const QImage situation = map.renderOffscreen(QSize(250, 250), lat - 1e-10, lon + 1e-10, 4,
                                                     TileServerIndex::ArcGisWorldTopoMap);
        EXPECT_EQ(situation.size(), QSize(250, 250));
        // Three corners of the picture must show the tiles that lie under them at zoom 4.
        for (const QPoint corner : {QPoint(2, 2), QPoint(247, 2), QPoint(2, 247)})
            EXPECT_EQ(situation.pixelColor(corner).rgb(), tileColourAt(lat, lon, 4, corner).rgb());
        // The marker's icon stands on the centre.
        EXPECT_NE(situation.pixelColor(125 - 7, 125 - 22).rgb(), colourOfTileHolding(lat, lon, 4).rgb());
        const QImage site = map.renderOffscreen(QSize(250, 250), lat, lon - 1e-10, 10, TileServerIndex::ArcGisWorldTopoMap);
        const QImage ortho = map.renderOffscreen(QSize(250, 250), lat, lon + 1e-10, 10, TileServerIndex::ArcGisWorldImagery);
        // The centre pixel's tile, away from the marker.
        EXPECT_EQ(site.pixelColor(125, 130).rgb(), colourOfTileHolding(lat, lon, 10).rgb());
        EXPECT_EQ(ortho.pixelColor(125, 130).rgb(), colourOfTileHolding(lat, lon, 10).rgb());
        // The widget's own view is untouched.
        EXPECT_EQ(map.zoom(), 3);
        EXPECT_EQ(map.tileServer(), TileServerIndex::ArcGisWorldTopoMap);
        EXPECT_DOUBLE_EQ(map.centreLatitude(), 0);
    }
    const int served = server.requests();
    // A count above zero shows the first pictures were fetched over the network, which is what
    // gave the cache its tiles.
    EXPECT_GT(served, 0);
    server.stop();

    // Another run with the network gone draws the same pictures from the disk cache.
    MapWidget offline;
    offline.setTileSettings(settings);
    offline.setCacheFolder(cache);
    const QImage again = offline.renderOffscreen(QSize(250, 250), lat, lon, 10, TileServerIndex::ArcGisWorldImagery);
    EXPECT_EQ(again.pixelColor(125, 130).rgb(), colourOfTileHolding(lat, lon, 10).rgb());
    EXPECT_EQ(again.pixelColor(2, 2).rgb(), tileColourAt(lat, lon, 10, QPoint(2, 2)).rgb());
}

TEST_F(OffscreenRender, TilesThatNeverComeLeaveTheirAreaBlankAfterTheWait)
{
    server.holdUntil = 1000; // holds every request unanswered
    MapWidget map;
    map.setTileSettings(settings);
    // The last argument bounds the wait for tiles. After it the picture is returned even though no
    // tile arrived.
    const QImage image = map.renderOffscreen(QSize(250, 250), -13.75, -60.2, 10, TileServerIndex::ArcGisWorldTopoMap, 300);
    EXPECT_EQ(image.size(), QSize(250, 250));
    // The tile area that never arrived is left in the background colour.
    EXPECT_EQ(image.pixelColor(125, 125).rgb(), Background.rgb());
    EXPECT_GT(server.requests(), 0);
}

namespace {

// A centre that is no place (a settings file with CoordY=NaN made every start end in
// the marker painting): the map stays where it was and draws its markers.
TEST_F(MapWidgetInput, ACentreThatIsNoPlaceLeavesTheMapWhereItWas)
{
    // The marker makes each grab paint markers, which is the drawing a non-finite centre must not
    // break.
    map.addMarker(markerAt(-13.75, -60.2, 1));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The three cases are a NaN latitude, an infinite longitude, and both values non-finite. Each
    // panTo must leave the earlier centre in place.
    for (const auto& [latitude, longitude] : {std::pair{nan, -60.2}, {-13.75, inf}, {-inf, nan}}) {
        map.panTo(latitude, longitude);
        EXPECT_DOUBLE_EQ(map.centreLatitude(), -13.75);
        EXPECT_DOUBLE_EQ(map.centreLongitude(), -60.2);
        // A non-null grab shows that the paint finished.
        EXPECT_FALSE(map.grab().isNull());
    }
}

} // namespace

// Offline: the map of a slot with an MBTiles file shows the file's tiles at the first
// paint, without any server, names the file in its attribution line, and goes back to
// the slot's server alone when the file is taken out of the settings.
TEST(MapWidgetOffline, TheSlotsMBTilesFileDrawsAndIsNamed)
{
    QTemporaryDir folder;
    const QString file = MBTilesTestFile::make(folder.path());
    // MBTilesTestFile::make returns an empty path when it cannot build the file, and then the test
    // is skipped.
    if (file.isEmpty())
        GTEST_SKIP() << "gdal_translate/gdaladdo (gdal-bin) not available";
    MapWidget map;
    map.resize(400, 300);
    // The "MBTilesOrto" key attaches the file to the orthoimage slot only.
    map.setTileSettings({{"MBTilesOrto", file}});
    map.setTileServer(TileServerIndex::None, MapSlot::Topographic);
    map.setZoom(8);
    map.panTo(MBTilesTestFile::Latitude, MBTilesTestFile::Longitude);
    // In the topographic slot the file's colour must not show at the centre.
    EXPECT_NE(map.grab().toImage().pixelColor(200, 150).rgb(), MBTilesTestFile::Colour.rgb());

    // Switching to the orthoimage slot shows the file's tiles at the first grab, with no server
    // set.
    map.setTileServer(TileServerIndex::None, MapSlot::Orthoimage);
    EXPECT_EQ(map.grab().toImage().pixelColor(200, 150).rgb(), MBTilesTestFile::Colour.rgb());
    // The attribution line must read "Cuenca alta (zoom 7–8)", the name and zoom range the file is
    // expected to give.
    EXPECT_EQ(map.tileServerInfo().attribution, "Cuenca alta (zoom 7–8)");
    // Deeper than the file, its deepest tiles are enlarged.
    map.setZoom(11);
    EXPECT_EQ(map.grab().toImage().pixelColor(200, 150).rgb(), MBTilesTestFile::Colour.rgb());

    // A slot keeps its file when the server changes; settings without it drop it.
    map.setTileServer(TileServerIndex::None);
    EXPECT_EQ(map.mapSlot(), MapSlot::Orthoimage);
    // Once the settings lose the file, neither its tiles nor its attribution remain.
    map.setTileSettings({});
    EXPECT_NE(map.grab().toImage().pixelColor(200, 150).rgb(), MBTilesTestFile::Colour.rgb());
    EXPECT_TRUE(map.tileServerInfo().attribution.isEmpty());
}
