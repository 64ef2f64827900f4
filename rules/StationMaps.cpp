#include "rules/StationMaps.h"

#include "map/MapMarkers.h"
#include "map/MarkerSet.h"
#include "map/StationPictures.h"
#include "store/StationRecords.h"
#include "store/StoredValues.h"

#include <QDir>
#include <QScopeGuard>

QString MapStateFilePath()
{
    return QDir::tempPath() + QLatin1Char('/') + QStringLiteral("HIDROVAL.MapStat.txt");
}

namespace {

// The station's own marker, as the stations layer draws it; none when it is not located.
MarkerSet StationMarker(const Station& station, const QString& executableFolder)
{
    MarkerSet markers;
    const MarkerRow row{station.id ? QVariant(station.id) : QVariant(),
                        station.name.isNull() ? QVariant() : QVariant(station.name), NumberOrNull(station.longitude),
                        NumberOrNull(station.latitude)};
    markers.replace(BuildLayerMarkers(MarkerLayer::stations(), {row}, executableFolder));
    return markers;
}

} // namespace

StationMapsOutcome GenerateStationMaps(StationMapsContext& c)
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

    StationRecords& stations = c.stations;
    const double coordX = stations.record().longitude.value_or(0);
    const double coordY = stations.record().latitude.value_or(0);
    const MarkerSet marker = StationMarker(stations.record(), c.executableFolder);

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

    const RecordState remembered = stations.state();
    if (remembered != RecordState::Edit) {
        step(StationMapsStep::Edit);
        // A record that refuses the edit (a rule aborted it) gets no pictures.
        if (remembered != RecordState::Insert && !stations.edit())
            return {};
    }
    const QVector<StationPictureView> views =
        StationPictureViews(coordX, coordY, c.settings.MapServerTopo, c.settings.MapServerOrto);
    StationMapsOutcome outcome;
    for (int i = 0; i < views.size(); ++i) {
        const QString& field = views[i].field;
        const QByteArray before = stations.fieldValue(field).toByteArray();
        StationPictureOutcome result{field, {}, DecodeStationPicture(before).isNull() ? PictureFate::Missing : PictureFate::Kept};
        DrawnMap drawn;
        try {
            step(StationMapsStep::Render);
            drawn = c.painter.draw(views[i], &marker);
            result.tiles = drawn.tiles;
            step(StationMapsStep::Store);
            // Without network or cache a drawing holds fewer tiles than the picture it
            // would replace, or none: the better picture stays.
            if (DrawingReplaces(before, drawn.tiles)) {
                const QByteArray bytes = EncodeStationPicture(drawn.image, drawn.tiles);
                if (!bytes.isEmpty()) {
                    stations.setFieldValue(field, bytes);
                    result.fate = PictureFate::Stored;
                }
            }
        } catch (...) {
            // One picture that cannot be made keeps its previous content; the others go on.
        }
        outcome.pictures << result;
        c.screen.showStationMap(i + 1, int(views.size()), drawn.image);
    }
    if (remembered != RecordState::Edit) {
        step(StationMapsStep::Post);
        if (c.save)
            c.save();
        else
            stations.post();
    }
    return outcome;
}
