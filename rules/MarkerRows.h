#pragma once
#include "map/MapMarkers.h"
#include "store/Database.h"

// The rows of a marker layer as BuildLayerMarkers takes them, read from the database.
QList<MarkerRow> ReadMarkerRows(const Database& db, const MarkerLayer& layer);

// The layer's markers as BuildLayerMarkers makes them from ReadMarkerRows, in one pass:
// each row's values go straight from the engine into its marker, and the rows of
// places not located are skipped before their id and label are read.
QVector<MapMarker> ReadLayerMarkers(const Database& db, const MarkerLayer& layer, const QString& executableFolder);
