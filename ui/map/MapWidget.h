#pragma once
#include "map/MapRenderer.h"
#include "map/MapState.h"
#include "map/MarkerSet.h"
#include "map/TileFetcher.h"

#include <QImage>
#include <QMap>
#include <QWidget>

// The interactive tile map: tiles drawn as they arrive, markers with their icons and
// hints, clusters of nearby markers as count badges (a click on one zooms in on it),
// zoom with the mouse wheel around the pointer, panning by dragging, and dragging of
// markers marked Draggable. Every call that takes a point takes latitude first.
class MapWidget : public QWidget {
    Q_OBJECT
public:
    explicit MapWidget(QWidget* parent = nullptr);
    ~MapWidget() override;

    // Tiles. The settings give API keys and replacement templates (see TileServers::resolve);
    // setting them again re-resolves the current server.
    void setTileSettings(const QMap<QString, QString>& settings);
    QMap<QString, QString> tileSettings() const { return settings; }
    int tileServer() const { return serverIndex; }
    // The server of a map slot, with the slot's MBTiles file before it; without a slot
    // the slot shown so far stays.
    void setTileServer(int index);
    void setTileServer(int index, MapSlot slot);
    MapSlot mapSlot() const { return slot; }
    const ::TileServer& tileServerInfo() const { return renderer.server(); }
    void setCacheFolder(const QString& folder);
    QString cacheFolder() const;
    void clearMemoryCache();
    bool clearDiskCache();
    TileFetcher* tileFetcher() const { return fetcher; }

    // View.
    double centreLatitude() const { return view.latitude; }
    double centreLongitude() const { return view.longitude; }
    int zoom() const { return view.zoom; }
    void setZoom(int zoom);
    // Centres the map on a point, keeping the zoom.
    void panTo(double latitude, double longitude);
    MapViewport viewport() const;
    // Ground metres covered by that many pixels at a latitude, at the current zoom.
    double pixelToMeter(double pixels, double latitude) const;
    void setMouseWheelZoom(bool on) { wheelZoom = on; }

    // Markers. Changes between beginUpdate and endUpdate are drawn once, at endUpdate.
    void beginUpdate();
    void endUpdate();
    // A new marker at a point (not draggable, clusterable, visible, no icon, Tag -1);
    // answers its index.
    int addMarker(double latitude, double longitude);
    int addMarker(const MapMarker& marker);
    void setMarkers(const QVector<MapMarker>& markers);
    void clearShapes();
    int markerCount() const { return markerSet.count(); }
    const MapMarker& marker(int index) const { return markerSet.at(index); }
    const QVector<MapMarker>& markers() const { return markerSet.markers(); }
    void setMarker(int index, const MapMarker& marker);
    void setMarkerVisible(int index, bool visible);
    void setMarkerDraggable(int index, bool draggable);
    void setAllMarkersVisible(bool visible);
    // The quality map: markers in the colour of their quality class, clusters in that
    // of their worst class, the quality line added to the hints. Off at first.
    void setQualityMode(bool on);
    bool qualityMode() const { return renderer.qualityMode(); }
    void setMarkerQuality(int index, int qualityClass, const QString& hint);
    // Clustering of the marker group.
    void setClusterable(bool on);
    bool clusterable() const { return markerSet.clusterable(); }
    const MarkerSet& markerGroup() const { return markerSet; }

    // The whole state: centre, zoom, tile server and markers.
    MapState state() const;
    void setState(const MapState& state);
    bool saveToFile(const QString& fileName, QString* error = nullptr) const;
    bool loadFromFile(const QString& fileName, QString* error = nullptr);

    // The current view as a picture.
    QImage screenShot();
    // Draws a view of a given size, centre, zoom and tile server off screen, with the
    // visible markers, after waiting (processing events, at most timeoutMs) for its tiles;
    // tiles still missing then are left blank. The widget's own view does not change.
    QImage renderOffscreen(const QSize& size, double latitude, double longitude, int zoom, int tileServer,
                           int timeoutMs = 5000);

signals:
    // A marker was clicked.
    void markerClicked(int index, int tag);
    // A draggable marker was dropped at a new point (the marker has moved there).
    void markerDropped(int index, int tag, double latitude, double longitude);
    // The map was double-clicked at a point.
    void mapDoubleClicked(double latitude, double longitude);
    // The view changed: pan, zoom or resize.
    void boundsChanged();
    void zoomChanged(int zoom);
    void centreChanged(double latitude, double longitude);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    const DrawnItem* itemAt(const QPointF& point) const;
    void setView(const MapViewport& next);
    // Zooms in on a cluster; false when it cannot be split any further.
    bool zoomIntoCluster(const DrawnItem& item);
    void chooseClusterMember(const DrawnItem& item, const QPoint& globalPos);
    void markersChanged();
    void tileArrived(const TileKey& key);

    TileFetcher* fetcher;
    MapRenderer renderer;
    MarkerSet markerSet;
    MapViewport view;
    QMap<QString, QString> settings;
    MapSlot slot = MapSlot::Topographic;
    int serverIndex = 7;
    int updating = 0;
    QImage frozen; // what beginUpdate left on screen
    QVector<DrawnItem> drawn;
    bool wheelZoom = true;
    int wheelSteps = 0;

    enum class Press { None, Pan, Marker };
    Press press = Press::None;
    QPointF pressPoint;
    MapViewport pressView;
    bool moved = false;
    int dragMarker = -1;
    QPointF dragOffset; // from the pointer to the marker's point
    QPointF dragPoint;
};
