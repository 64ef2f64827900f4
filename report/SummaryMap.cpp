#include "report/SummaryMap.h"

#include "map/MapRenderer.h"
#include "map/MarkerSet.h"
#include "map/TileFetcher.h"
#include "map/TileServers.h"
#include "map/WebMercator.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// Room at the edges for the pins standing over their points and the codes beside them.
constexpr int viewMargin = 150;
// A single station, or stations very close together, are shown at a site's scale.
constexpr int deepestZoom = 12;
} // namespace

SummaryMapView FitSummaryMap(const QList<QPointF>& latLon, QSize size, int margin, int maxZoom)
{
    SummaryMapView view;
    if (latLon.isEmpty())
        return view;
    double left = 1, right = 0, top = 1, bottom = 0;
    for (const QPointF& p : latLon) {
        const QPointF u = WebMercator::toUnit(p.x(), p.y());
        left = std::min(left, u.x());
        right = std::max(right, u.x());
        top = std::min(top, u.y());
        bottom = std::max(bottom, u.y());
    }
    const WebMercator::LatLon centre = WebMercator::fromUnit(QPointF((left + right) / 2, (top + bottom) / 2));
    view.latitude = centre.latitude;
    view.longitude = centre.longitude;
    const double width = std::max(1, size.width() - 2 * margin);
    const double height = std::max(1, size.height() - 2 * margin);
    view.zoom = WebMercator::MinZoom;
    const int deepest = std::min(maxZoom, WebMercator::MaxZoom);
    for (int z = deepest; z > WebMercator::MinZoom; --z) {
        const double world = WebMercator::worldSize(z);
        if ((right - left) * world <= width && (bottom - top) * world <= height) {
            view.zoom = z;
            break;
        }
    }
    if (view.zoom < deepest) {
        const double world = WebMercator::worldSize(view.zoom);
        const double spanX = (right - left) * world, spanY = (bottom - top) * world;
        double scale = 2;
        if (spanX > 0)
            scale = std::min(scale, width / spanX);
        if (spanY > 0)
            scale = std::min(scale, height / spanY);
        view.scale = std::max(1.0, scale);
    }
    return view;
}

QImage DrawSummaryMap(const SummaryTable& table, QSize size, const SummaryMapTiles& tiles)
{
    QList<QPointF> points;
    QVector<MapMarker> markers;
    QStringList codes;
    for (const SummaryRow& row : table.rows) {
        if (!row.located)
            continue;
        points.append(QPointF(row.latitude, row.longitude));
        MapMarker m;
        m.latitude = row.latitude;
        m.longitude = row.longitude;
        m.Tag = row.stationId;
        m.Hint = row.code;
        m.Clusterable = false; // every station shows, however close
        m.qualityClass = row.latestClass;
        markers.append(m);
        codes.append(row.code);
    }
    if (points.isEmpty() || size.isEmpty())
        return {};

    TileFetcher fetcher;
    fetcher.setNetworkEnabled(false);
    fetcher.setCacheFolder(tiles.cacheFolder);
    MapRenderer renderer(&fetcher);
    renderer.setServer(TileServers::resolve(tiles.tileServer, tiles.tileSettings, MapSlot::Topographic));
    renderer.setQualityMode(true);
    const SummaryMapView fit = FitSummaryMap(points, size, viewMargin, deepestZoom);
    MapViewport view;
    view.latitude = fit.latitude;
    view.longitude = fit.longitude;
    view.zoom = fit.zoom;
    // Drawn smaller and enlarged, so that the stations fill the picture between two
    // zoom levels.
    view.size = (QSizeF(size) / fit.scale).toSize();
    // Without the network every tile there is comes at once, from the file or the disk.
    renderer.requestTiles(view);
    // A map without a single tile credits no one.
    renderer.setShowAttribution(renderer.tileTally(view).obtained > 0);

    MarkerSet set;
    set.replace(markers);
    QImage drawn(view.size, QImage::Format_RGB32);
    QPainter mapPainter(&drawn);
    renderer.paint(mapPainter, view, &set);
    mapPainter.end();
    QImage image = drawn.size() == size ? drawn : drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);

    // Each pin's station code beside its point, on a light halo so it reads on any tile.
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(11, size.height() / 70));
    font.setBold(true);
    for (int i = 0; i < markers.size(); ++i) {
        const QPointF point = view.toScreen(markers.at(i).latitude, markers.at(i).longitude) * fit.scale;
        QPainterPath path;
        path.addText(point + QPointF(10 * fit.scale, -4), font, codes.at(i));
        painter.strokePath(path, QPen(QColor(255, 255, 255, 220), 3));
        painter.fillPath(path, QColor(30, 30, 30));
    }
    painter.end();
    return image;
}
