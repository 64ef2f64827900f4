/*
 * Checks the Web Mercator arithmetic and the map scale built on it. PixelToMeter is compared with
 * known ground resolutions across latitudes and zooms. toWorld, fromWorld and the tile helpers are
 * checked against world-pixel corners, round trips and hand-worked tiles. MapViewport's zoom and
 * pan must keep a chosen point under the pointer. MapScaleFor and UpdateMapScale turn a pixel span
 * and its metres into a locale-formatted caption, a bar length and whole metres.
 */
#include "map/MapRenderer.h"
#include "map/WebMercator.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

using namespace WebMercator;

// Published ground resolutions of 256-pixel Web Mercator tiles (metres per pixel).
TEST(WebMercatorTest, PixelToMeterMatchesTheGroundResolutionOfTheProjection)
{
    struct Case {
        double latitude;
        int zoom;
        double metresPerPixel;
    };
    // The resolution shrinks with cos(latitude): at 60° it is half the equator's, and the last
    // case scales by about 0.97133, the cosine of 13.75°.
    const Case cases[] = {
        {0, 0, 156543.03392804097},  {0, 3, 19567.879241005121}, {0, 10, 152.87405657035},
        {0, 19, 0.29858214173896974}, {60, 10, 76.437028285175}, {-60, 4, 4891.96981025128},
        {-13.752725, 3, 19567.879241005121 * 0.97133},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << " zoom " << c.zoom);
        // The tolerance is relative, 2 parts in 100000, so it holds from the zoom-0 resolution
        // down to the 0.3 m of zoom 19.
        EXPECT_NEAR(PixelToMeter(1, c.latitude, c.zoom), c.metresPerPixel, c.metresPerPixel * 2e-5);
        EXPECT_NEAR(PixelToMeter(250, c.latitude, c.zoom), 250 * c.metresPerPixel, 250 * c.metresPerPixel * 2e-5);
    }
}

TEST(WebMercatorTest, WorldPixelsAndTiles)
{
    // At zoom z the world is 256·2^z pixels wide, so at zoom 0 the origin lies at (128, 128), and
    // at zoom 2 the far corner is 1024.
    EXPECT_EQ(toWorld(0, 0, 0), QPointF(128, 128));
    EXPECT_NEAR(toWorld(MaxLatitude, -180, 2).y(), 0, 1e-6);
    EXPECT_NEAR(toWorld(-MaxLatitude, 180, 2).y(), 1024, 1e-6);
    EXPECT_NEAR(toWorld(-MaxLatitude, 180, 2).x(), 1024, 1e-9);
    // Latitudes beyond the projection are clamped, not turned into infinities.
    EXPECT_NEAR(toWorld(90, 0, 1).y(), 0, 1e-6);

    for (const auto& [lat, lon] : {std::pair{-13.75, -60.2}, {45.5, 170.25}, {-0.000001, 0.000001}}) {
        for (int zoom : {0, 4, 10, 19}) {
            // The trip to world pixels and back must lose less than 1e-9 degrees at every zoom
            // tried, including points next to the origin.
            const LatLon back = fromWorld(toWorld(lat, lon, zoom), zoom);
            EXPECT_NEAR(back.latitude, lat, 1e-9);
            EXPECT_NEAR(back.longitude, lon, 1e-9);
        }
    }
    // At zoom 4 there are 16 columns; longitude -60.2 gives (−60.2+180)/360·16 ≈ 5.32, so column
    // 5, and latitude -13.75 projects to about row 8.6, so row 8.
    EXPECT_EQ(tileAt(-13.75, -60.2, 4), QPoint(5, 8));
    EXPECT_EQ(tileAt(51.5, -0.12, 10), QPoint(511, 340));
    // Latitude 90 is clamped onto row 0, and longitude 180 stays in the last column, 7 of 8, not
    // one past it.
    EXPECT_EQ(tileAt(90, 180, 3), QPoint(7, 0));
    // Columns wrap modulo 2^zoom: with 8 columns at zoom 3, -1 becomes 7 and 8 becomes 0.
    EXPECT_EQ(wrapTileX(-1, 3), 7);
    EXPECT_EQ(wrapTileX(8, 3), 0);
    // Each digit is xbit + 2·ybit, taken from the highest bit down: x = 3 (011) and y = 5 (101)
    // give 2, 1, 3. Zoom 0 gives no digits.
    EXPECT_EQ(quadKey(3, 5, 3), QStringLiteral("213"));
    EXPECT_EQ(quadKey(0, 0, 0), QString());
    EXPECT_DOUBLE_EQ(wrapLongitude(190), -170);
    // Longitudes wrap into [-180, 180), so -540 lands on -180, not 180.
    EXPECT_DOUBLE_EQ(wrapLongitude(-540), -180);
}

TEST(WebMercatorTest, ZoomAroundThePointerKeepsThePointUnderIt)
{
    MapViewport view;
    view.latitude = -13.752725;
    view.longitude = -60.205078;
    view.zoom = 5;
    view.size = QSize(800, 600);
    const QPointF pointer(650, 120);
    const LatLon before = view.toLatLon(pointer);
    for (int zoom : {6, 9, 4}) {
        const MapViewport zoomed = view.zoomedAround(pointer, zoom);
        EXPECT_EQ(zoomed.zoom, zoom);
        // After each zoom, in or out, the point taken from under the pointer must project back
        // within one pixel of it.
        const QPointF after = zoomed.toScreen(before.latitude, before.longitude);
        EXPECT_NEAR(after.x(), pointer.x(), 1.0);
        EXPECT_NEAR(after.y(), pointer.y(), 1.0);
    }
    // Panning moves the map with the pointer.
    const MapViewport panned = view.pannedBy(QPointF(100, -40));
    const QPointF moved = panned.toScreen(before.latitude, before.longitude);
    EXPECT_NEAR(moved.x(), pointer.x() + 100, 1.0);
    EXPECT_NEAR(moved.y(), pointer.y() - 40, 1.0);
}

TEST(MapScaleTest, CaptionRoundsDownInMetresAndToWholeKilometres)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    struct Case {
        int pixels;
        double metres;
        const char* caption;
        int barLength;
    };
    // The bar is the span scaled by the metres the caption keeps: 250·999/999.7 = 249.8 truncates
    // to 249, and 250·5/5.9 = 211.9 gives 211. Kilometres are rounded with the Spanish group
    // separator, as in 12.346.
    const Case cases[] = {
        {250, 999.7, "999 m", 249},        // truncated, never rounded up to 1 km
        {250, 1499, "1 km", 250},          // kilometres rounded, the bar still stands for 1 499 m
        {250, 1500, "2 km", 250},
        {250, 5.9, "5 m", 211},
        {250, 12345678.9, "12.346 km", 249},
        {100, 1000.5, "1 km", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const MapScale scale = MapScaleFor(c.pixels, c.metres, spanish);
        EXPECT_EQ(scale.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(scale.barLength, c.barLength);
        EXPECT_EQ(scale.metres, int(std::trunc(c.metres)));
    }
    // Zero metres gives an empty caption.
    EXPECT_TRUE(MapScaleFor(250, 0, spanish).caption.isEmpty());
}

TEST(MapScaleTest, TheBarMayTakeAQuarterOfTheMapWidth)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    // 1000 pixels wide: the bar measures the ground distance of 250 pixels.
    const double metres = PixelToMeter(250, -13.75, 10);
    const MapScale scale = UpdateMapScale(1000, -13.75, 10, spanish);
    EXPECT_EQ(scale.metres, int(metres));
    EXPECT_EQ(scale.caption, QStringLiteral("37 km"));
    // The bar is 250 pixels shrunk by the share of metres dropped when truncating to whole metres.
    EXPECT_EQ(scale.barLength, int(int(metres) / metres * 250));
    // Integer division of the width: 1003 pixels give the same bar as 1000.
    EXPECT_EQ(UpdateMapScale(1003, -13.75, 10, spanish).metres, scale.metres);
}
