#include "ui/main/MapController.h"

#include "ui/main/MainWindow.h"

MapController::MapController(MainWindow& w) : QObject(&w), window(w) {}

void MapController::startup(const QString&, const MapPosition&) {}
void MapController::loadMarkersOfActiveTab() {}
void MapController::panToStation() {}
void MapController::panToSample() {}
MapPosition MapController::position() const { return window.mapPosition(); }
void MapController::applySettings() {}
