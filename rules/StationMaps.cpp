#include "rules/StationMaps.h"

#include "map/MapMarkers.h"
#include "map/MarkerSet.h"
#include "map/StationPictures.h"
#include "store/DataSet.h"

#include <QDir>
#include <QScopeGuard>

QString MapStateFilePath()
{
    return QDir::tempPath() + QLatin1Char('/') + QStringLiteral("HIDROVAL.MapStat.txt");
}

namespace {

// The station's own marker, as the stations layer draws it; none when it is not located.
MarkerSet StationMarker(const DataSet& stations, const QString& executableFolder)
{
    MarkerSet markers;
    const MarkerRow row{stations.value(QStringLiteral("ID")), stations.value(QStringLiteral("Nombre")),
                        stations.value(QStringLiteral("CoordX")), stations.value(QStringLiteral("CoordY"))};
    markers.replace(BuildLayerMarkers(MarkerLayer::stations(), {row}, executableFolder));
    return markers;
}

} // namespace

void GenerateStationMaps(StationMapsContext& c)
{
    const auto step = [&](StationMapsStep s) {
        if (c.fault)
            c.fault(s);
    };

    const MapState before = c.screen.mapState();
    QString error;
    try {
        step(StationMapsStep::SaveState);
    } catch (const std::exception& e) {
        throw StationMapsError(QString::fromUtf8(e.what()));
    }
    if (!SaveMapState(c.stateFile, before, &error))
        throw StationMapsError(error);

    DataSet& stations = c.stations;
    const double coordX = stations.asDouble(QStringLiteral("CoordX"));
    const double coordY = stations.asDouble(QStringLiteral("CoordY"));
    const MarkerSet marker = StationMarker(stations, c.executableFolder);

    c.screen.beginStationMaps();
    const auto restore = qScopeGuard([&] {
        // Whatever happened above, the user gets the map and the window back.
        MapState state = before;
        try {
            step(StationMapsStep::LoadState);
            if (const std::optional<MapState> loaded = LoadMapState(c.stateFile))
                state = *loaded;
        } catch (...) {
        }
        for (MapMarker& m : state.markers)
            m.Visible = true;
        c.screen.setMapState(state);
        c.screen.endStationMaps();
    });

    const DataSetState remembered = stations.state();
    if (remembered != DataSetState::Edit) {
        step(StationMapsStep::Edit);
        // A record that refuses the edit (a rule aborted it) gets no pictures.
        if (remembered != DataSetState::Insert && !stations.edit())
            return;
    }
    const QVector<StationPictureView> views =
        StationPictureViews(coordX, coordY, c.settings.MapServerTopo, c.settings.MapServerOrto);
    for (int i = 0; i < views.size(); ++i) {
        QImage picture;
        try {
            step(StationMapsStep::Render);
            picture = c.painter.render(views[i], &marker);
            step(StationMapsStep::Store);
            const QByteArray bytes = EncodeStationPicture(picture);
            if (!bytes.isEmpty())
                stations.setValue(views[i].field, bytes);
        } catch (...) {
            // One picture that cannot be made keeps its previous content; the others go on.
        }
        c.screen.showStationMap(i + 1, int(views.size()), picture);
    }
    if (remembered != DataSetState::Edit) {
        step(StationMapsStep::Post);
        stations.post();
    }
}
