#pragma once
#include "map/MapMarkers.h"

#include <QString>
#include <QVector>

#include <optional>

// Everything the map shows: centre, zoom, tile server and markers. It is saved as a
// small JSON text file and read back whole.
struct MapState {
    double latitude = 0;
    double longitude = 0;
    int zoom = 3;
    int tileServer = 7;
    bool clusterable = true;
    QVector<MapMarker> markers;

    friend bool operator==(const MapState&, const MapState&) = default;
};

// Writes the state; on failure returns false and, when given, the reason in error.
bool SaveMapState(const QString& fileName, const MapState& state, QString* error = nullptr);
// Reads a state written by SaveMapState; nothing when the file cannot be read or is not one.
std::optional<MapState> LoadMapState(const QString& fileName, QString* error = nullptr);
