#pragma once
#include "map/MarkerSet.h"
#include "map/TileTally.h"
#include "map/TileServers.h"
#include "map/WebMercator.h"

#include <QHash>
#include <QImage>
#include <QSize>

class QPainter;
class TileFetcher;

// What a map shows: the point at its centre, the zoom level and its size in pixels.
struct MapViewport {
    double latitude = 0;
    double longitude = 0;
    int zoom = 3;
    QSize size;

    QPointF centreWorld() const;
    // World pixel at the top left corner of the view.
    QPointF originWorld() const;
    QPointF worldToScreen(const QPointF& world) const { return world - originWorld(); }
    QPointF screenToWorld(const QPointF& screen) const { return screen + originWorld(); }
    QPointF toScreen(double latitude, double longitude) const;
    WebMercator::LatLon toLatLon(const QPointF& screen) const;
    // Keeps the point under a screen position where it is while the zoom changes.
    MapViewport zoomedAround(const QPointF& screen, int newZoom) const;
    // Moved by a number of screen pixels (the map follows the pointer).
    MapViewport pannedBy(const QPointF& pixels) const;
};

// Something the last frame drew, for finding what the pointer is over.
struct DrawnItem {
    QRectF rect;       // screen pixels
    int item = -1;     // into the ClusterLevel of the frame's zoom
    int marker = -1;   // the marker for a single marker, -1 for a cluster
    int count = 1;
};

// Draws a map view (tiles, markers, cluster badges, attribution) on any painter, so the
// widget and the off-screen pictures draw the same thing.
class MapRenderer {
public:
    explicit MapRenderer(TileFetcher* fetcher);

    void setServer(const TileServer& server) { tiles = server; }
    const TileServer& server() const { return tiles; }
    void setShowAttribution(bool on) { attribution = on; }
    // The quality map: markers drawn as pins in the colour of their quality class and
    // clusters in the colour of the worst class among their markers, instead of the
    // markers' icons and the badges coloured by count.
    void setQualityMode(bool on) { quality = on; }
    bool qualityMode() const { return quality; }

    // Draws the view. When drawn is given it receives the markers and clusters drawn,
    // topmost last. Tiles not in memory are asked for and drawn later; meanwhile a
    // coarser tile in memory stands in for them, enlarged.
    void paint(QPainter& painter, const MapViewport& view, const MarkerSet* markers,
               QVector<DrawnItem>* drawn = nullptr);

    // Asks for every tile the view needs; answers how many of them are still on their
    // way (tiles in memory, failed ones and those of a server without tiles count as done).
    int requestTiles(const MapViewport& view);
    // The tiles of the view's own level: how many it needs and how many are in memory,
    // as paint would draw them now (a coarser tile standing in counts as missing, and a
    // server without tiles obtains none).
    TileTally tileTally(const MapViewport& view) const;

    // The marker's icon, or the drawn pin when the file cannot be read.
    QImage icon(const QString& filename);
    // The picture drawn for a marker: its icon, or its quality pin on the quality map.
    QImage markerImage(const MapMarker& marker);
    // The pin of a quality class, its tip at the bottom centre.
    const QImage& qualityPin(int qualityClass);
    // The screen rectangle of a marker's picture drawn with its point at a screen position.
    QRectF markerRect(const MapMarker& marker, const QPointF& point);
    static int clusterRadius(int count);

private:
    struct TileRange {
        int zoom;          // zoom of the tiles drawn
        double size;       // their size on screen in pixels
        int firstX, lastX, firstY, lastY;
    };
    TileRange tileRange(const MapViewport& view) const;
    void paintTiles(QPainter& painter, const MapViewport& view);
    void paintMarkers(QPainter& painter, const MapViewport& view, const MarkerSet& markers,
                      QVector<DrawnItem>* drawn);
    void paintAttribution(QPainter& painter, const MapViewport& view);
    const QImage& badge(int count, int qualityClass);

    TileFetcher* fetcher;
    TileServer tiles;
    bool attribution = true;
    bool quality = false;
    QHash<QString, QImage> icons;
    QHash<int, QImage> badges; // by count, and by class on the quality map
    QHash<int, QImage> qualityPins;
    QImage pin;
};
