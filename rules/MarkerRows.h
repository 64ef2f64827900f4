#pragma once
#include "map/MapMarkers.h"
#include "store/Database.h"

// The rows of a marker layer as BuildLayerMarkers takes them, read from the database.
// The layer's table and column names are checked as identifiers before they reach
// the statement.
QList<MarkerRow> ReadMarkerRows(const Database& db, const MarkerLayer& layer);

// The markers BuildLayerMarkers makes of ReadMarkerRows, read in one pass: a row without
// a place is passed over before its label is read, and ids, coordinates and labels stored
// as numbers and text are taken from the engine without a QVariant each. Start-up shows
// the markers of every station (10 000 and more) this way.
QVector<MapMarker> ReadLayerMarkers(const Database& db, const MarkerLayer& layer, const QString& executableFolder);
