#pragma once
#include "map/MapMarkers.h"
#include "store/RowChanges.h"

// Whether rows written change what a layer's markers draw: which rows have a marker,
// where it stands, its label. A sample's lines and results change none of it (the
// quality map recolours its markers on its own), so an edit of a line does not read
// the layer again.
bool MarkersShowChangesOf(const MarkerLayer& layer, const ChangedRows& rows);
