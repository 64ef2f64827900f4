/*
 * Converts between latitude/longitude, fractions of the world square, world pixels and tile
 * numbers of spherical Mercator, and derives the scale bar from ground resolution. Unit
 * coordinates are the core: world pixels are unit coordinates times worldSize, which clamps the
 * zoom to 0..19. UpdateMapScale measures a quarter of the map width in metres, and MapScaleFor
 * turns that into a whole-metre bar and caption.
 */
#include "map/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WebMercator {

double worldSize(int zoom)
{
    // ldexp gives 256 * 2^zoom exactly: zoom 3 gives 2048.
    return std::ldexp(double(TileSize), clampZoom(zoom));
}

double clampLatitude(double latitude)
{
    return std::clamp(latitude, -MaxLatitude, MaxLatitude);
}

double wrapLongitude(double longitude)
{
    // In-range values return untouched, so 180 stays 180 instead of wrapping to -180.
    if (longitude >= -180.0 && longitude <= 180.0)
        return longitude;
    // fmod keeps the dividend's sign: -190 gives fmod(-10, 360) = -10, then 350, then 170.
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

int clampZoom(int zoom)
{
    return std::clamp(zoom, MinZoom, MaxZoom);
}

QPointF toUnit(double latitude, double longitude)
{
    const double phi = clampLatitude(latitude) * std::numbers::pi / 180.0;
    // The longitude is not wrapped, so values beyond ±180 fall outside 0..1.
    const double x = (longitude + 180.0) / 360.0;
    const double y = 0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi);
    return {x, y};
}

LatLon fromUnit(const QPointF& unit)
{
    const double n = std::numbers::pi * (1.0 - 2.0 * unit.y());
    return {std::atan(std::sinh(n)) * 180.0 / std::numbers::pi, unit.x() * 360.0 - 180.0};
}

QPointF toWorld(double latitude, double longitude, int zoom)
{
    return toUnit(latitude, longitude) * worldSize(zoom);
}

LatLon fromWorld(const QPointF& world, int zoom)
{
    return fromUnit(world / worldSize(zoom));
}

QPoint tileAt(double latitude, double longitude, int zoom)
{
    const QPointF world = toWorld(latitude, longitude, zoom);
    // A point on the south or east edge floors to 2^zoom: at zoom 1, y = 512 gives 2, clamped to
    // 1.
    const int last = (1 << clampZoom(zoom)) - 1;
    return {std::clamp(int(std::floor(world.x() / TileSize)), 0, last),
            std::clamp(int(std::floor(world.y() / TileSize)), 0, last)};
}

int wrapTileX(int x, int zoom)
{
    const int n = 1 << clampZoom(zoom);
    // The remainder keeps x's sign: at zoom 2, x = -1 gives -1, then 3.
    const int wrapped = x % n;
    return wrapped < 0 ? wrapped + n : wrapped;
}

QString quadKey(int x, int y, int zoom)
{
    QString key;
    key.reserve(zoom);
    // From the top level down, x's bit adds 1 and y's adds 2: x 3, y 5, zoom 3 gives "213".
    for (int level = zoom; level > 0; --level) {
        const int mask = 1 << (level - 1);
        char digit = '0';
        if (x & mask)
            digit += 1;
        if (y & mask)
            digit += 2;
        key.append(QLatin1Char(digit));
    }
    return key;
}

double groundResolution(double latitude, int zoom)
{
    const double phi = clampLatitude(latitude) * std::numbers::pi / 180.0;
    // At zoom 0 on the equator, this is about 156543 metres per pixel.
    return std::cos(phi) * 2 * std::numbers::pi * EarthRadius / worldSize(zoom);
}

double PixelToMeter(double pixels, double latitude, int zoom)
{
    return pixels * groundResolution(latitude, zoom);
}

} // namespace WebMercator

MapScale MapScaleFor(int pixels, double metres, const QLocale& locale)
{
    MapScale scale;
    // The negated test also rejects NaN, leaving an empty caption and zero lengths.
    if (!(metres > 0) || !std::isfinite(metres) || pixels <= 0)
        return scale;
    const double whole = std::trunc(metres);
    scale.metres = int(std::min(whole, 2e9));
    if (scale.metres < 1000) {
        scale.caption = locale.toString(qlonglong(scale.metres)) + QStringLiteral(" m");
    } else {
        // The caption rounds to whole kilometres (half away from zero); the bar keeps
        // standing for the whole metres.
        const double km = std::round(scale.metres / 1000.0);
        scale.caption = locale.toString(qlonglong(km)) + QStringLiteral(" km");
    }
    // The bar shrinks by what truncation dropped: 1234.7 m over 100 px gives 1234 m and 99 px.
    scale.barLength = int(std::trunc(scale.metres / metres * pixels));
    return scale;
}

MapScale UpdateMapScale(int mapWidth, double centreLatitude, int zoom, const QLocale& locale)
{
    const int pixels = mapWidth / 4;
    return MapScaleFor(pixels, WebMercator::PixelToMeter(pixels, centreLatitude, zoom), locale);
}
