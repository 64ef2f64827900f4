#pragma once
#include "app/settings/AppSettings.h"

#include <QObject>

class MainWindow;

// The map side of the main window: the map in PanelMap, its markers for the active
// tab, panning to the current station or sample, marker clicks, the coordinate
// capture by double-click, the scale bar and the cartography toggle.
class MapController : public QObject {
    Q_OBJECT
public:
    explicit MapController(MainWindow& window);

    // Start-up: cache folder, centre and zoom from the settings file.
    void startup(const QString& cacheFolder, const MapPosition& position);
    // The markers of the active tab (the map part of AdvSmoothTabPager1Change).
    void loadMarkersOfActiveTab();
    void panToStation(); // AdvSmoothButtonMapPanToEstacioClick
    void panToSample();  // AdvSmoothButtonMapPanToMostraClick
    // Centre and zoom for the settings file.
    MapPosition position() const;
    // After the settings dialog: tile servers and their settings.
    void applySettings();

private:
    MainWindow& window;
};
