#pragma once
#include "map/MapMarkers.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QVector>

#include <memory>

// Something drawn at one zoom level: a single marker, or a cluster of nearby
// clusterable markers shown as a badge with their count.
struct MapItem {
    QPointF world;      // world pixels at the level's zoom: the marker's point or the members' centroid
    int marker = -1;    // the marker's index when the item is a single marker
    int count = 1;      // markers it stands for
    int firstMember = 0; // into ClusterLevel::members
    QRectF bounds;      // world pixels covered by the members' points
    int worstClass = -1; // the worst quality class among the markers it stands for

    bool isCluster() const { return marker < 0; }
};

struct ClusterLevel {
    int zoom = 0;
    QVector<MapItem> items;
    QVector<int> members; // marker indices, each cluster's members side by side
    int qualityVersion = 0; // of the markers' qualities its items' worst classes reflect
};

// The markers of the map with their clustering. At each zoom level the visible
// clusterable markers are taken in order: a marker joins the nearest cluster whose first
// marker lies within cellSize pixels of it, or starts a new one; a grid of cells of that
// size, fixed to the world, keeps the search to the nine cells around the marker. Two
// markers drawn alone are therefore never closer than cellSize pixels. Clusters of one
// are drawn as the marker itself. A level is computed once and kept until the markers
// change, so panning costs nothing and only the first frame at a new zoom level pays.
class MarkerSet {
public:
    MarkerSet();

    int count() const { return int(list.size()); }
    const MapMarker& at(int index) const { return list.at(index); }
    const QVector<MapMarker>& markers() const { return list; }
    // The marker's point as fractions of the world square.
    QPointF unit(int index) const { return units.at(index); }

    int add(const MapMarker& marker);
    void replace(const QVector<MapMarker>& markers);
    void clear();
    void update(int index, const MapMarker& marker);
    void setPosition(int index, double latitude, double longitude);
    void setVisible(int index, bool visible);
    void setAllVisible(bool visible);
    void setDraggable(int index, bool draggable);
    // A marker's quality class and hint line. The clustering stays as it is; only the
    // worst class of the items is brought up to date, when a level is next asked for.
    void setQuality(int index, int qualityClass, const QString& hint);

    // Clustering of the whole set (markers keep their own Clusterable as well).
    void setClusterable(bool on);
    bool clusterable() const { return clustering; }
    void setCellSize(int pixels);
    int cellSize() const { return cell; }

    const ClusterLevel& level(int zoom) const;
    // The markers a drawn item stands for.
    QVector<int> members(const ClusterLevel& level, const MapItem& item) const;

private:
    void invalidate();
    std::shared_ptr<ClusterLevel> build(int zoom) const;
    void fillWorstClasses(ClusterLevel& level) const;

    QVector<MapMarker> list;
    QVector<QPointF> units;
    bool clustering = true;
    int cell = 64;
    int qualityVersion = 0;
    mutable QHash<int, std::shared_ptr<ClusterLevel>> levels;
};
