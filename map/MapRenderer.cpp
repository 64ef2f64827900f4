/*
 * Draws the map in layers: background, base-map tiles, markers, then attribution. MapViewport
 * converts between latitude and longitude, world pixels at a zoom, and screen pixels, and derives
 * the viewports for zooming and panning. Tiles come from TileFetcher's memory, and an absent tile
 * is stood in for by an enlarged coarser tile when one is held. Markers come from the MarkerSet's
 * cluster level for the view's zoom and are drawn once per repeated world copy. Icons, quality
 * pins and count badges are cached in MapRenderer after first use. When drawn is given, it
 * receives each item's index and screen rectangle.
 */
#include "map/MapRenderer.h"

#include "map/MarkerQuality.h"
#include "map/TileFetcher.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// A pin with its tip at the bottom centre and a white dot in its head.
QImage drawPin(const QColor& fill, const QColor& outline)
{
    // The image is 22 by 32 pixels. The outline runs from the tip at (11, 31.5) up the left side,
    // over a round head of radius 10 centred at (11, 10.5), and back down the right side to the
    // tip.
    QImage image(22, DefaultMarkerHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(11, 31.5);
    path.cubicTo(8, 22, 1, 17, 1, 10.5);
    path.arcTo(QRectF(1, 0.5, 20, 20), 180, -180);
    path.cubicTo(21, 17, 14, 22, 11, 31.5);
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(11, 10.5), 4, 4);
    return image;
}

// Lettering that reads on a fill: dark on the light class colours, white on the others.
QColor TextColourOn(const QColor& fill)
{
    // Uses weighted luminance with a threshold of 150. Yellow (255,255,0) gives about 226 and gets
    // dark text. Red (214,48,49) gives about 98 and gets white.
    const double luminance = 0.299 * fill.red() + 0.587 * fill.green() + 0.114 * fill.blue();
    return luminance > 150 ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white);
}
} // namespace

QPointF MapViewport::centreWorld() const
{
    return WebMercator::toWorld(latitude, longitude, zoom);
}

QPointF MapViewport::originWorld() const
{
    // Whole pixels, so tiles meet without seams and markers do not shimmer while panning.
    const QPointF centre = centreWorld();
    // With centre x 1000.7 and width 801, the origin x is floor(1000.7 − 400.5) = 600.
    return {std::floor(centre.x() - size.width() / 2.0), std::floor(centre.y() - size.height() / 2.0)};
}

QPointF MapViewport::toScreen(double lat, double lon) const
{
    return worldToScreen(WebMercator::toWorld(lat, lon, zoom));
}

WebMercator::LatLon MapViewport::toLatLon(const QPointF& screen) const
{
    WebMercator::LatLon point = WebMercator::fromWorld(screenToWorld(screen), zoom);
    point.longitude = WebMercator::wrapLongitude(point.longitude);
    // Wrapping and clamping keep a point off the world's edge a valid coordinate.
    point.latitude = WebMercator::clampLatitude(point.latitude);
    return point;
}

MapViewport MapViewport::zoomedAround(const QPointF& screen, int newZoom) const
{
    newZoom = WebMercator::clampZoom(newZoom);
    MapViewport next = *this;
    // A zoom that clamps to the current one returns an unchanged copy.
    if (newZoom == zoom)
        return next;
    // The world point under the pointer stays under the pointer.
    const QPointF pointer = screenToWorld(screen);
    const double factor = std::ldexp(1.0, newZoom - zoom);
    // The pointer's world point is scaled by 2^(newZoom − zoom), and then the pointer's offset
    // from the view centre is taken off. Pointer 200 px right of centre, one level in: the new
    // centre is 2·P − (200, 0), so P lands again under the pointer.
    const QPointF centre = pointer * factor - (screen - QPointF(size.width() / 2.0, size.height() / 2.0));
    const WebMercator::LatLon point = WebMercator::fromWorld(centre, newZoom);
    next.zoom = newZoom;
    next.latitude = WebMercator::clampLatitude(point.latitude);
    next.longitude = WebMercator::wrapLongitude(point.longitude);
    return next;
}

MapViewport MapViewport::pannedBy(const QPointF& pixels) const
{
    MapViewport next = *this;
    // Subtracting the drag moves the centre against it, so dragging right shows what lies west.
    const WebMercator::LatLon point = WebMercator::fromWorld(centreWorld() - pixels, zoom);
    next.latitude = WebMercator::clampLatitude(point.latitude);
    next.longitude = WebMercator::wrapLongitude(point.longitude);
    return next;
}

MapRenderer::MapRenderer(TileFetcher* fetcher)
    : fetcher(fetcher)
    , tiles(TileServers::builtIn(TileServerIndex::None))
{
}

MapRenderer::TileRange MapRenderer::tileRange(const MapViewport& view) const
{
    TileRange range;
    // Tile zoom never exceeds the server's maxZoom. Beyond it, coarser tiles are drawn enlarged.
    range.zoom = qMin(view.zoom, qMax(0, tiles.maxZoom));
    // Each tile spans TileSize · 2^(view zoom − tile zoom) screen pixels. View zoom 18 over a
    // maxZoom of 16 makes tiles four times TileSize.
    range.size = std::ldexp(double(WebMercator::TileSize), view.zoom - range.zoom);
    const QPointF origin = view.originWorld();
    const int rows = 1 << range.zoom;
    range.firstX = int(std::floor(origin.x() / range.size));
    // The − 1 makes the last pixel inclusive. A width of 512 from origin 0, with size 256, gives
    // lastX 1, not 2.
    range.lastX = int(std::floor((origin.x() + view.size.width() - 1) / range.size));
    // Rows are clamped to 0 to 2^zoom − 1. Columns are not clamped, because they wrap east and
    // west.
    range.firstY = qMax(0, int(std::floor(origin.y() / range.size)));
    range.lastY = qMin(rows - 1, int(std::floor((origin.y() + view.size.height() - 1) / range.size)));
    return range;
}

// Returns how many visible tiles are not available at once and are still pending at the fetcher. A
// true from requestTile means the tile can be drawn now.
int MapRenderer::requestTiles(const MapViewport& view)
{
    if (!tiles.hasTiles() || view.size.isEmpty())
        return 0;
    const TileRange range = tileRange(view);
    const QString name = tiles.cacheName();
    int waiting = 0;
    for (int y = range.firstY; y <= range.lastY; ++y) {
        for (int x = range.firstX; x <= range.lastX; ++x) {
            const int wx = WebMercator::wrapTileX(x, range.zoom);
            if (fetcher->requestTile(tiles, range.zoom, wx, y))
                continue;
            if (fetcher->isPending(TileKey{name, range.zoom, wx, y}))
                ++waiting;
        }
    }
    return waiting;
}

TileTally MapRenderer::tileTally(const MapViewport& view) const
{
    TileTally tally;
    if (view.size.isEmpty())
        return tally;
    const TileRange range = tileRange(view);
    const QString name = tiles.cacheName();
    for (int y = range.firstY; y <= range.lastY; ++y) {
        for (int x = range.firstX; x <= range.lastX; ++x) {
            // Every visible tile counts as needed even with no tile source. Then obtained stays 0.
            ++tally.needed;
            if (tiles.hasTiles() && !fetcher->cachedTile(TileKey{name, range.zoom, WebMercator::wrapTileX(x, range.zoom), y}).isNull())
                ++tally.obtained;
        }
    }
    return tally;
}

void MapRenderer::paint(QPainter& painter, const MapViewport& view, const MarkerSet* markers,
                        QVector<DrawnItem>* drawn)
{
    // Cleared first, so drawn describes only this frame.
    if (drawn)
        drawn->clear();
    // The save and restore return the caller's painter unchanged after the hints and font set
    // below.
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), view.size), QColor(0xe5, 0xe3, 0xdf));
    paintTiles(painter, view);
    if (markers)
        paintMarkers(painter, view, *markers, drawn);
    if (attribution)
        paintAttribution(painter, view);
    painter.restore();
}

void MapRenderer::paintTiles(QPainter& painter, const MapViewport& view)
{
    if (!tiles.hasTiles() || view.size.isEmpty())
        return;
    const TileRange range = tileRange(view);
    const QPointF origin = view.originWorld();
    const QString name = tiles.cacheName();
    // Smooth scaling is switched on only when tiles are drawn at other than their native size.
    const bool scaled = range.size != WebMercator::TileSize;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    for (int y = range.firstY; y <= range.lastY; ++y) {
        for (int x = range.firstX; x <= range.lastX; ++x) {
            const int wx = WebMercator::wrapTileX(x, range.zoom);
            // The target uses the unwrapped x, so each world copy lands in its own place, while wx
            // wraps the cache key.
            const QRectF target(x * range.size - origin.x(), y * range.size - origin.y(), range.size, range.size);
            QImage image = fetcher->cachedTile(TileKey{name, range.zoom, wx, y});
            // A tile of an MBTiles file is read at once: drawn in this frame already.
            if (image.isNull() && fetcher->requestTile(tiles, range.zoom, wx, y))
                image = fetcher->cachedTile(TileKey{name, range.zoom, wx, y});
            if (!image.isNull()) {
                painter.drawImage(target, image);
                continue;
            }
            // Until it comes, the nearest coarser tile in memory shows the area enlarged.
            for (int up = 1; up <= 6 && up <= range.zoom; ++up) {
                const QImage parent = fetcher->cachedTile(TileKey{name, range.zoom - up, wx >> up, y >> up});
                if (parent.isNull())
                    continue;
                const double part = double(parent.width()) / (1 << up);
                const int mask = (1 << up) - 1;
                // The child's low bits pick its share of the ancestor. One level up, tile (5,3)
                // takes column 5&1 = 1 and row 3&1 = 1, the bottom-right half-width square of
                // parent (2,1).
                const QRectF source((wx & mask) * part, (y & mask) * part, part, part);
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                painter.drawImage(target, parent, source);
                // The setting for this frame is put back after the forced smooth draw.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
                break;
            }
        }
    }
}

QImage MapRenderer::icon(const QString& filename)
{
    // Images are cached by file name. An empty or unreadable name is cached as the shared pin, so
    // its file is tried only once.
    const auto found = icons.constFind(filename);
    if (found != icons.cend())
        return found.value();
    QImage image;
    if (!filename.isEmpty())
        image = QImage(filename);
    if (image.isNull()) {
        // The default red pin is drawn once, on first need.
        if (pin.isNull())
            pin = drawPin(QColor(214, 48, 49), QColor(120, 20, 20));
        image = pin;
    } else {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    icons.insert(filename, image);
    return image;
}

const QImage& MapRenderer::qualityPin(int qualityClass)
{
    auto found = qualityPins.find(qualityClass);
    if (found == qualityPins.end())
        found = qualityPins.insert(qualityClass, drawPin(QualityColour(qualityClass), QColor(0x30, 0x30, 0x30)));
    return found.value();
}

QImage MapRenderer::markerImage(const MapMarker& marker)
{
    return quality ? qualityPin(marker.qualityClass) : icon(marker.filename);
}

QRectF MapRenderer::markerRect(const MapMarker& marker, const QPointF& point)
{
    if (quality) {
        // The pin stands on the point whatever the icon's height.
        const QImage& image = qualityPin(marker.qualityClass);
        // A quality pin stands with its bottom centre on the point. Icons use YAnchor instead, and
        // both are rounded to whole pixels.
        return QRectF(std::round(point.x() - image.width() / 2.0), std::round(point.y() - image.height()),
                      image.width(), image.height());
    }
    const QImage image = icon(marker.filename);
    return QRectF(std::round(point.x() - image.width() / 2.0), std::round(point.y() - marker.YAnchor),
                  image.width(), image.height());
}

int MapRenderer::clusterRadius(int count)
{
    // The radius grows 3 pixels per digit: count 7 gives 14, count 250 gives 20.
    return 11 + 3 * int(QString::number(count).size());
}

const QImage& MapRenderer::badge(int count, int qualityClass)
{
    // Count badges are keyed by their count alone, quality badges by count and class.
    const int key = quality ? -(count * 8 + qualityClass + 2) : count;
    auto found = badges.find(key);
    if (found != badges.end())
        return found.value();
    // Past 4000 badges the whole cache is dropped and refilled as needed.
    if (badges.size() > 4000)
        badges.clear();
    const int r = clusterRadius(count);
    // The image is 2r + 2 square, so the halo of radius r fits around the centre (r + 1, r + 1).
    QImage image(2 * r + 2, 2 * r + 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Plain badges are blue under 10, orange under 100, and red from 100 up.
    const QColor colour = quality        ? QualityColour(qualityClass)
                          : count < 10   ? QColor(32, 140, 200)
                          : count < 100  ? QColor(240, 140, 30)
                                         : QColor(214, 48, 49);
    const QPointF centre(r + 1, r + 1);
    QColor halo = colour;
    halo.setAlpha(110);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    // A translucent halo fills the full radius, and a solid disk 4 pixels smaller is drawn over
    // it.
    p.drawEllipse(centre, r, r);
    p.setBrush(colour);
    p.setPen(QPen(quality ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white), 1.5));
    p.drawEllipse(centre, r - 4, r - 4);
    QFont font;
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(quality ? TextColourOn(colour) : QColor(Qt::white));
    p.drawText(QRectF(0, 0, image.width(), image.height()), Qt::AlignCenter, QString::number(count));
    p.end();
    return badges.insert(key, image).value();
}

void MapRenderer::paintMarkers(QPainter& painter, const MapViewport& view, const MarkerSet& markers,
                               QVector<DrawnItem>* drawn)
{
    if (markers.count() == 0)
        return;
    // The zoom picks which clustering of the markers is shown.
    const ClusterLevel& level = markers.level(view.zoom);
    const QPointF origin = view.originWorld();
    const double world = WebMercator::worldSize(view.zoom);
    const double margin = 80; // room for icons and badges standing over the edge
    // The visible world area is widened by margin on every side, so items just outside still draw
    // their overhanging part.
    const QRectF area(origin - QPointF(margin, margin),
                      QSizeF(view.size.width() + 2 * margin, view.size.height() + 2 * margin));
    // The world repeats east and west; draw every copy that reaches the view.
    const int firstCopy = int(std::floor(area.left() / world));
    // Copies run from floor(left / W) to floor(right / W), for world width W. An area from −100 to
    // 900 with W = 512 draws copies −1, 0 and 1.
    const int lastCopy = int(std::floor(area.right() / world));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int copy = firstCopy; copy <= lastCopy; ++copy) {
        const double shift = copy * world;
        for (int i = 0; i < int(level.items.size()); ++i) {
            const MapItem& item = level.items[i];
            const double wx = item.world.x() + shift;
            const double wy = item.world.y();
            if (wx < area.left() || wx > area.right() || wy < area.top() || wy > area.bottom())
                continue;
            const QPointF point(wx - origin.x(), wy - origin.y());
            DrawnItem done;
            // item is the index into the level's items. marker is set only for single markers.
            done.item = i;
            done.count = item.count;
            if (item.isCluster()) {
                const QImage& image = badge(item.count, item.worstClass);
                // Badges are centred on the point, and markers are placed by markerRect.
                done.rect = QRectF(std::round(point.x() - image.width() / 2.0),
                                   std::round(point.y() - image.height() / 2.0), image.width(), image.height());
                painter.drawImage(done.rect.topLeft(), image);
            } else {
                const MapMarker& marker = markers.at(item.marker);
                const QImage image = markerImage(marker);
                done.marker = item.marker;
                done.rect = markerRect(marker, point);
                painter.drawImage(done.rect.topLeft(), image);
            }
            if (drawn)
                drawn->append(done);
        }
    }
}

void MapRenderer::paintAttribution(QPainter& painter, const MapViewport& view)
{
    // An MBTiles file that cannot be used says so even when no server stands behind it.
    if (tiles.attribution.isEmpty() || (!tiles.hasTiles() && tiles.offlineProblem.isEmpty()))
        return;
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The text is elided to the view's width minus 8 pixels of padding. The box sits in the
    // bottom-right corner over a translucent white fill.
    const QString text = metrics.elidedText(tiles.attribution, Qt::ElideRight, view.size.width() - 8);
    const int width = metrics.horizontalAdvance(text) + 8;
    const int height = metrics.height() + 2;
    const QRect box(view.size.width() - width, view.size.height() - height, width, height);
    painter.fillRect(box, QColor(255, 255, 255, 166));
    painter.setPen(QColor(0x32, 0x32, 0x32));
    painter.drawText(box, Qt::AlignCenter, text);
}
