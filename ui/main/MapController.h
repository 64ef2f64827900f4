#pragma once
#include "map/MapMarkers.h"
#include "rules/MainScreen.h"
#include "rules/MainSession.h"
#include "rules/RecordRules.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>

class MapPanel;
class MapWidget;
class MarkerQualities;
class QualityLegend;
class QLineEdit;
class StationsTab;

// The map side of the main window: the map in the map panel, its markers for the active
// tab, panning to the current station or sample, marker clicks, the coordinate
// capture by double-click, dropping the current station's marker at a new place, the
// scale bar, the cartography toggle and the quality map switch.
class MapController : public QObject {
    Q_OBJECT
public:
    // The map takes its place in the panel; the stations tab gives the coordinate
    // fields (their focus shows the location hint) and takes what is typed before the
    // map changes the current station. The rules make a clicked marker's record current;
    // windowStarted tells whether the window has finished starting (no markers before).
    MapController(MainSession& session, MainScreen& screen, RecordRules& rules, MapPanel& panel,
                  StationsTab& stationsTab, std::function<bool()> windowStarted, QObject* parent = nullptr);

    // Start-up: cache folder, tile-server keys of the settings file, then the map is
    // activated and shows the centre and zoom of the last run.
    void startup(const QString& cacheFolder, const MapPosition& position);
    bool isActive() const { return active; }
    // The markers of the active tab (the map part of the tab pager's change).
    void loadMarkersOfActiveTab();
    // LoadMapMarkers: replaces every marker by those of one layer, read from the
    // database.
    void loadMarkers(const MarkerLayer& layer);
    // The layer whose markers the map holds, nullptr before the first load.
    const MarkerLayer* loadedLayer() const { return layer; }
    void panToStation();
    void panToSample();
    // GenerateStationMaps on the current station: its three pictures drawn off screen
    // with this map's tiles, shown in the map's place meanwhile, the map given back;
    // missing tiles and the earlier pictures kept for them are said in the warning panel.
    void generateStationMaps();
    // Centre and zoom for the settings file.
    MapPosition position() const;
    // After the settings dialog: tile servers and their settings.
    void applySettings();

    MapWidget* widget() const { return map; }
    // Which cartography the toggle last selected: 0 topographic, 1 orthophoto (the
    // button's Tag).
    int cartography() const;

    // Handlers of the map's and the panel's events.
    void onShapeClicked(int tag);
    void onMapDoubleClicked(double latitude, double longitude);
    void onMarkerDropped(int tag, double latitude, double longitude);
    void onMapBoundsChanged(); // UpdateMapScale
    void onChangeMapClicked();
    void onCoordinateFieldEntered();

    // The quality map: markers coloured by the class of their index, with its legend.
    void setQualityMode(bool on);
    bool qualityMode() const;
    QualityLegend* qualityLegend() const { return legend; }

    static const QString LocationHint;

signals:
    // The map holds the markers of this layer, read anew from the database.
    void markersLoaded(const MarkerLayer* layer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void putMarkerBack(int tag);
    // Rows written: the active tab's markers are read again when what they draw changed.
    void followRows(const ChangedRows& rows);
    void showMarkers(const MarkerLayer& markerLayer, QVector<MapMarker> markers);
    void syncCurrentStationMarker();
    // The marker of that station becomes the only draggable one.
    void makeOnlyDraggable(int stationId);
    void updateChangeMapCaption();
    void applyQualities();
    void onMarkerIndexChanged(const MarkerLayer* changedLayer, int tag);

    MainSession& session;
    MainScreen& screen;
    RecordRules& rules;
    std::function<bool()> windowStarted;
    MapPanel& panel;
    StationsTab& stationsTab;
    MapWidget* map = nullptr; // a child of the map panel
    QPointer<QLineEdit> coordinateEdits[2];
    QMap<QString, QString> tileSettings;
    const MarkerLayer* layer = nullptr;
    bool active = false;
    MarkerQualities* qualities = nullptr;
    QualityLegend* legend = nullptr; // a child of the map
};
