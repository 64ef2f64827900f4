#pragma once
#include "rules/MainScreen.h"
#include "rules/RecordRules.h"
#include "store/StationRecords.h"

// The current station's place, as the map gives it.

// A point double-clicked on the map while the station is being edited: its longitude
// and latitude become the station's, which is posted, its map pictures are generated
// again, the markers follow, and the station is edited again; the post and the
// pictures are one edit of the undo history. False when the station is not being
// edited or the save was refused.
bool CaptureStationLocation(RecordRules& rules, StationRecords& stations, MainScreen& screen, double latitude,
                            double longitude);

// The current station's marker dropped at a new place: the coordinates go into the
// edit buffer, nothing is stored. Like typing into a field, a station not being edited
// starts its edit only where automatic editing allows; false when refused (the marker
// must go back).
bool MoveStationTo(StationRecords& stations, double latitude, double longitude);
