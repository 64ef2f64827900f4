#pragma once
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QString>

// The spherical Mercator projection of XYZ raster tiles: the whole world at zoom z is a
// square of 256 * 2^z pixels, x growing east from longitude -180, y growing south from
// latitude +85.0511.
namespace WebMercator {

constexpr int TileSize = 256;
constexpr int MinZoom = 0;
constexpr int MaxZoom = 19;
constexpr double MaxLatitude = 85.051128779806604;
constexpr double EarthRadius = 6378137.0;

struct LatLon {
    double latitude = 0;
    double longitude = 0;
};

// Side of the world square in pixels at a zoom level.
double worldSize(int zoom);

// A point as world pixels at a zoom level; latitudes beyond the projection's limit
// are clamped to it.
QPointF toWorld(double latitude, double longitude, int zoom);
LatLon fromWorld(const QPointF& world, int zoom);

// The same as fractions of the world square (0..1), independent of the zoom.
QPointF toUnit(double latitude, double longitude);
LatLon fromUnit(const QPointF& unit);

// The tile that holds a point.
QPoint tileAt(double latitude, double longitude, int zoom);

// Tile column wrapped into 0 .. 2^zoom - 1 (the world repeats east and west).
int wrapTileX(int x, int zoom);

// The quadkey naming a tile in quadtree tile schemes.
QString quadKey(int x, int y, int zoom);

// Metres on the ground covered by one pixel at a latitude and zoom.
double groundResolution(double latitude, int zoom);

// Metres on the ground covered by that many pixels at a latitude and zoom.
double PixelToMeter(double pixels, double latitude, int zoom);

double clampLatitude(double latitude);
// Longitude brought into -180 .. 180.
double wrapLongitude(double longitude);
int clampZoom(int zoom);

} // namespace WebMercator

// The scale bar under the map: a bar standing for a whole number of metres close to a
// quarter of the map's width, and its caption.
struct MapScale {
    QString caption;   // "999 m", "1 km", "4.892 km"
    int barLength = 0; // pixels
    int metres = 0;    // the distance the bar stands for
};

// From the pixels the bar may take and the ground distance they cover.
MapScale MapScaleFor(int pixels, double metres, const QLocale& locale = QLocale());

// For a map of that width showing that latitude at its centre at a zoom level: the bar
// may take a quarter of the width.
MapScale UpdateMapScale(int mapWidth, double centreLatitude, int zoom, const QLocale& locale = QLocale());
