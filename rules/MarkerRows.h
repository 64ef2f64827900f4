#pragma once
#include "map/MapMarkers.h"
#include "store/Database.h"

// The rows of a marker layer as BuildLayerMarkers takes them, read from the database.
// The layer's table and column names are checked as identifiers before they reach
// the statement.
QList<MarkerRow> ReadMarkerRows(const Database& db, const MarkerLayer& layer);

