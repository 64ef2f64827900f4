#include "rules/StationLocation.h"

namespace {

void SetCoordinates(DataSet& stations, double latitude, double longitude)
{
    stations.setValue(QStringLiteral("CoordX"), longitude);
    stations.setValue(QStringLiteral("CoordY"), latitude);
}

} // namespace

bool CaptureStationLocation(DataSet& stations, MainFlags& flags, MainScreen& screen, double latitude,
                            double longitude)
{
    if (!stations.isEditing())
        return false;
    SetCoordinates(stations, latitude, longitude);
    flags.RegenerateMapsOnPost = true;
    if (!stations.post())
        return false;
    screen.tabPagerChange();
    stations.edit();
    return true;
}

bool MoveStationTo(DataSet& stations, double latitude, double longitude)
{
    if (!stations.isEditing() && (!stations.autoEdit() || !stations.edit()))
        return false;
    SetCoordinates(stations, latitude, longitude);
    return true;
}
