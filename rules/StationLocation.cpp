/*
 * Writes map coordinates into the current station, either storing them at once together with new
 * map pictures or only changing the edit buffer.
 */
#include "rules/StationLocation.h"

#include "rules/EditNames.h"
#include "store/EditHistory.h"

namespace {

void SetCoordinates(StationRecords& stations, double latitude, double longitude)
{
    stations.change([&](Station& s) {
        s.longitude = longitude;
        s.latitude = latitude;
    });
}

} // namespace

bool CaptureStationLocation(RecordRules& rules, StationRecords& stations, MainScreen& screen, double latitude, double longitude)
{
    if (!stations.isEditing())
        return false;
    SetCoordinates(stations, latitude, longitude);
    // The place and the pictures drawn of it are undone together.
    EditScope edit(stations.editHistory(),
                   EditNames::station(stations, stations.state() == RecordState::Insert ? RecordEdit::Insert
                                                                                         : RecordEdit::Update));
    // A refused save returns false before the pictures are made or the edit is finished.
    if (!rules.saveStation())
        return false;
    screen.generateStationMaps();
    edit.finish();
    // Editing starts again after the post, so the station stays in edit as before.
    stations.edit();
    return true;
}

bool MoveStationTo(StationRecords& stations, double latitude, double longitude)
{
    // Outside an edit, an edit is started only when autoEdit is on and edit succeeds; otherwise
    // nothing changes.
    if (!stations.isEditing() && (!stations.autoEdit() || !stations.edit()))
        return false;
    SetCoordinates(stations, latitude, longitude);
    return true;
}
