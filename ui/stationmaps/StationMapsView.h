#pragma once
#include "rules/StationMaps.h"

#include <QPointer>

class MapWidget;
class QLabel;
class QWidget;

// The window's side of "Generar mapas": while the pictures are made the window takes no
// input, and the map's place shows each picture at its own size in its middle, with
// how many are done; afterwards the map is back in its place, as it was.
class StationMapsView : public StationMapsScreen {
public:
    // window: the window disabled meanwhile; map: the map; mapArea: the map's place.
    StationMapsView(QWidget* window, MapWidget* map, QWidget* mapArea);
    ~StationMapsView() override;

    MapState mapState() const override;
    void setMapState(const MapState& state) override;
    void beginStationMaps() override;
    void showStationMap(int number, int count, const QImage& picture) override;
    void endStationMaps() override;

private:
    QWidget* window;
    MapWidget* map;
    QWidget* mapArea;
    QPointer<QWidget> preview;
    QLabel* picture = nullptr;
    QLabel* caption = nullptr;
};
