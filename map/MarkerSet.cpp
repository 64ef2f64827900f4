/*
 * Keeps the map's markers together with their points as fractions of the world square, and builds
 * the clustering for each zoom level lazily. The units array stays index-aligned with list through
 * every mutator. Any change that can move, hide or regroup markers drops all cached levels, and
 * level() rebuilds a zoom when it is next asked for. Quality changes only bump qualityVersion;
 * level() refreshes the worst classes of a cached level whose stamp lags behind. Building puts the
 * unclustered single markers first, then the clusters in the order they were seeded.
 */
#include "map/MarkerSet.h"

#include "map/MarkerQuality.h"
#include "map/WebMercator.h"

#include <cmath>
#include <unordered_map>

MarkerSet::MarkerSet() = default;

// Every zoom is rebuilt on its next level() call.
void MarkerSet::invalidate()
{
    levels.clear();
}

int MarkerSet::add(const MapMarker& marker)
{
    list.append(marker);
    units.append(WebMercator::toUnit(marker.latitude, marker.longitude));
    invalidate();
    // The new marker is always last, so its index is the old count.
    return int(list.size()) - 1;
}

void MarkerSet::replace(const QVector<MapMarker>& markers)
{
    // The list stays shared with the caller's: read through at(), which does not copy it.
    list = markers;
    // Resized and then recomputed entry by entry, so every marker has its point at the same index.
    units.resize(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        units[i] = WebMercator::toUnit(list.at(i).latitude, list.at(i).longitude);
    invalidate();
}

void MarkerSet::clear()
{
    list.clear();
    units.clear();
    invalidate();
}

void MarkerSet::update(int index, const MapMarker& marker)
{
    // The point is recomputed as well, so list and units stay aligned.
    list[index] = marker;
    units[index] = WebMercator::toUnit(marker.latitude, marker.longitude);
    invalidate();
}

void MarkerSet::setPosition(int index, double latitude, double longitude)
{
    list[index].latitude = latitude;
    list[index].longitude = longitude;
    units[index] = WebMercator::toUnit(latitude, longitude);
    invalidate();
}

void MarkerSet::setVisible(int index, bool visible)
{
    // Setting the same visibility keeps the cached levels.
    if (list[index].Visible == visible)
        return;
    list[index].Visible = visible;
    invalidate();
}

void MarkerSet::setAllVisible(bool visible)
{
    // Invalidates even when no marker changed.
    for (MapMarker& marker : list)
        marker.Visible = visible;
    invalidate();
}

void MarkerSet::setDraggable(int index, bool draggable)
{
    list[index].Draggable = draggable; // drawing and clustering do not depend on it
}

void MarkerSet::setQuality(int index, int qualityClass, const QString& hint)
{
    MapMarker& marker = list[index];
    // An unchanged class and hint return without touching anything.
    if (marker.qualityClass == qualityClass && marker.qualityHint == hint)
        return;
    marker.qualityHint = hint;
    // Only a class change bumps the version, because the worst classes depend on classes alone;
    // the levels stay, since clustering ignores quality.
    if (marker.qualityClass != qualityClass) {
        marker.qualityClass = qualityClass;
        ++qualityVersion;
    }
}

void MarkerSet::setClusterable(bool on)
{
    if (clustering != on) {
        clustering = on;
        invalidate();
    }
}

void MarkerSet::setCellSize(int pixels)
{
    // Zero or negative sizes are ignored.
    if (pixels > 0 && pixels != cell) {
        cell = pixels;
        invalidate();
    }
}

const ClusterLevel& MarkerSet::level(int zoom) const
{
    // Out-of-range zooms share the cache entry of the clamped zoom.
    zoom = WebMercator::clampZoom(zoom);
    auto it = levels.constFind(zoom);
    if (it == levels.cend())
        it = levels.insert(zoom, build(zoom));
    ClusterLevel& found = *it.value();
    // The level is brought up to the current quality version whether it was just built or found in
    // the cache.
    if (found.qualityVersion != qualityVersion)
        fillWorstClasses(found);
    return found;
}

void MarkerSet::fillWorstClasses(ClusterLevel& level) const
{
    for (MapItem& item : level.items) {
        // A single marker's worst class is its own. A cluster starts from NoQualityClass and keeps
        // the larger class: members with -1, 2 and 0 give 2.
        if (!item.isCluster()) {
            item.worstClass = list[item.marker].qualityClass;
            continue;
        }
        int worst = NoQualityClass;
        for (int m = item.firstMember; m < item.firstMember + item.count; ++m)
            worst = WorseQualityClass(worst, list[level.members[m]].qualityClass);
        item.worstClass = worst;
    }
    level.qualityVersion = qualityVersion;
}

QVector<int> MarkerSet::members(const ClusterLevel& level, const MapItem& item) const
{
    // A single marker is answered as a one-element list.
    if (!item.isCluster())
        return {item.marker};
    return level.members.mid(item.firstMember, item.count);
}

std::shared_ptr<ClusterLevel> MarkerSet::build(int zoom) const
{
    auto level = std::make_shared<ClusterLevel>();
    level->zoom = zoom;
    const double world = WebMercator::worldSize(zoom);
    const double radius = cell;
    // With a 1024-pixel world and 64-pixel cells, each side has 16 cells; ceil covers a partial
    // last cell.
    const qint64 cells = qint64(std::ceil(world / cell));

    struct Cluster {
        QPointF seed;   // the point of its first marker: others join within the radius of it
        int first = -1; // first member, the others chained through next[]
        int last = -1;
        int count = 0;
        int nextInCell = -1; // the next cluster seeded in the same grid cell
        double sumX = 0, sumY = 0;
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    std::vector<Cluster> clusters;
    // Links each marker to the next member of its cluster, in marker order.
    std::vector<int> next(list.size(), -1);
    level->items.reserve(list.size() / 4 + 16);

    // Grid cells of the radius's size hold the clusters seeded in them, so a marker only
    // looks at the nine cells around it. Over the markers' own area the grid is a plain
    // array when it is small enough (the usual case), a hash otherwise.
    struct Point {
        QPointF world;
        int marker;
    };
    std::vector<Point> points; // the visible clusterable markers, in order
    points.reserve(list.size());
    // Start inverted so the first point sets both bounds; hiX stays -1 when no marker is
    // clusterable.
    qint64 loX = cells, loY = cells, hiX = -1, hiY = -1;
    for (int i = 0; i < int(list.size()); ++i) {
        const MapMarker& marker = list[i];
        if (!marker.Visible)
            continue;
        // A fraction of the world times the world size gives world pixels at this zoom.
        const QPointF point = units[i] * world;
        // With clustering off, or for a non-clusterable marker, the item is placed directly, ahead
        // of all clusters in items.
        if (!clustering || !marker.Clusterable) {
            MapItem item;
            item.world = point;
            item.marker = i;
            item.bounds = QRectF(point, QSizeF(0, 0));
            level->items.append(item);
            continue;
        }
        points.push_back({point, i});
        // A point exactly on the world's far edge is clamped into the last cell.
        const qint64 cx = qBound<qint64>(0, qint64(point.x() / cell), cells - 1);
        const qint64 cy = qBound<qint64>(0, qint64(point.y() / cell), cells - 1);
        loX = std::min(loX, cx);
        hiX = std::max(hiX, cx);
        loY = std::min(loY, cy);
        hiY = std::max(hiY, cy);
    }
    const qint64 spanX = hiX - loX + 1;
    const qint64 spanY = hiY - loY + 1;
    // A flat array is used when there is at least one point and the occupied box has at most 2^21
    // cells. For example, markers spread over 100 by 200 cells use a 20,000-entry array; larger
    // spreads use a hash keyed by x*cells+y.
    const bool dense = hiX >= 0 && spanX * spanY <= (qint64(1) << 21);
    std::vector<int> denseHeads(dense ? std::size_t(spanX * spanY) : 0, -1);
    std::unordered_map<qint64, int> sparseHeads;
    // Points to the head of a cell's chain of cluster indices; an empty cell in the hash gives
    // nullptr.
    const auto head = [&](qint64 x, qint64 y) -> int* {
        if (dense)
            return &denseHeads[std::size_t((x - loX) * spanY + (y - loY))];
        const auto found = sparseHeads.find(x * cells + y);
        return found == sparseHeads.end() ? nullptr : &found->second;
    };

    for (const auto& [point, i] : points) {
        const qint64 cx = qBound<qint64>(0, qint64(point.x() / cell), cells - 1);
        const qint64 cy = qBound<qint64>(0, qint64(point.y() / cell), cells - 1);
        int nearest = -1;
        // Starting at radius squared admits only seeds within the radius. Because the comparison
        // is <=, an equal distance goes to the later candidate in scan order.
        double best = radius * radius;
        // The nine-cell neighbourhood is clipped to the occupied bounds, which also keeps dense
        // indices inside the array.
        for (qint64 x = qMax(loX, cx - 1); x <= qMin(hiX, cx + 1); ++x) {
            for (qint64 y = qMax(loY, cy - 1); y <= qMin(hiY, cy + 1); ++y) {
                const int* first = head(x, y);
                for (int candidate = first ? *first : -1; candidate >= 0;
                     candidate = clusters[candidate].nextInCell) {
                    const QPointF d = clusters[candidate].seed - point;
                    const double distance = d.x() * d.x() + d.y() * d.y();
                    if (distance <= best) {
                        best = distance;
                        nearest = candidate;
                    }
                }
            }
        }
        if (nearest < 0) {
            nearest = int(clusters.size());
            Cluster fresh;
            fresh.seed = point;
            fresh.first = fresh.last = i;
            fresh.minX = fresh.maxX = point.x();
            fresh.minY = fresh.maxY = point.y();
            // The new cluster goes to the front of its cell's chain; in the hash case, try_emplace
            // creates the cell with an empty chain first.
            int* first = dense ? head(cx, cy) : &sparseHeads.try_emplace(cx * cells + cy, -1).first->second;
            fresh.nextInCell = *first;
            *first = nearest;
            clusters.push_back(fresh);
        } else {
            Cluster& existing = clusters[nearest];
            // Appending at last keeps the members in marker order.
            next[existing.last] = i;
            existing.last = i;
            existing.minX = std::min(existing.minX, point.x());
            existing.maxX = std::max(existing.maxX, point.x());
            existing.minY = std::min(existing.minY, point.y());
            existing.maxY = std::max(existing.maxY, point.y());
        }
        Cluster& c = clusters[nearest];
        ++c.count;
        c.sumX += point.x();
        c.sumY += point.y();
    }

    for (const Cluster& c : clusters) {
        MapItem item;
        // A cluster of one becomes the marker itself at its exact point. Otherwise the item sits
        // at the centroid, with bounds spanning the members' points: markers at (10,20) and
        // (30,40) give (20,30), with bounds from (10,20) to (30,40).
        if (c.count == 1) {
            item.marker = c.first;
            item.world = c.seed;
            item.bounds = QRectF(item.world, QSizeF(0, 0));
        } else {
            item.count = c.count;
            item.firstMember = int(level->members.size());
            for (int m = c.first; m >= 0; m = next[m])
                level->members.append(m);
            item.world = QPointF(c.sumX / c.count, c.sumY / c.count);
            item.bounds = QRectF(QPointF(c.minX, c.minY), QPointF(c.maxX, c.maxY));
        }
        level->items.append(item);
    }
    // Sets the worst classes and stamps the current quality version, so level() will not refill
    // them.
    fillWorstClasses(*level);
    return level;
}
