#include "ui/main/MapController.h"

#include "rules/EditNames.h"
#include "store/EditHistory.h"

#include "map/StationPictures.h"
#include "map/TileSettingsFile.h"
#include "map/TileServers.h"
#include "map/WebMercator.h"
#include "map/MarkerQuality.h"
#include "rules/MarkerChanges.h"
#include "rules/MarkerQualities.h"
#include "rules/MarkerRows.h"
#include "rules/StationLocation.h"
#include "rules/StationMaps.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/PictureButton.h"
#include "ui/main/MapPanel.h"
#include "ui/main/StationsTab.h"
#include "ui/map/MapWidget.h"
#include "ui/map/QualityLegend.h"
#include "ui/stationmaps/StationMapsView.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr const char* TagProperty = "Tag";
} // namespace

const QString MapController::LocationHint = QStringLiteral(
    "Puede indicar la ubicación de la estación mediante un doble click sobre el mapa o bién arrastrar el icono");

MapController::MapController(MainSession& s, MainScreen& sc, RecordRules& r, MapPanel& p, StationsTab& st,
                             std::function<bool()> started, QObject* parent)
    : QObject(parent), session(s), screen(sc), rules(r), windowStarted(std::move(started)), panel(p), stationsTab(st)
{
    setObjectName(QStringLiteral("MapController"));
    // The map takes the place held for it in the panel.
    if (QWidget* placeholder = panel.findChild<QWidget*>(QStringLiteral("MapPlaceholder"))) {
        panel.mapArea()->removeWidget(placeholder);
        delete placeholder;
    }
    map = new MapWidget(&panel);
    map->setObjectName(QStringLiteral("ECNativeMap1"));
    map->setMouseWheelZoom(true);
    map->setTileServer(TileServerIndex::ArcGisWorldTopoMap);
    // Nothing is drawn or fetched until start-up has given the map its cache and place.
    map->hide();
    panel.mapArea()->addWidget(map, 1);

    panel.changeMapButton()->setProperty(TagProperty, 0);
    updateChangeMapCaption();

    connect(map, &MapWidget::markerClicked, this, [this](int, int tag) { onShapeClicked(tag); });
    connect(map, &MapWidget::mapDoubleClicked, this, &MapController::onMapDoubleClicked);
    connect(map, &MapWidget::markerDropped, this,
            [this](int, int tag, double latitude, double longitude) {
                onMarkerDropped(tag, latitude, longitude);
            });
    connect(map, &MapWidget::boundsChanged, this, &MapController::onMapBoundsChanged);
    connect(panel.changeMapButton(), &QToolButton::clicked, this, &MapController::onChangeMapClicked);

    qualities = new MarkerQualities(session.data, this);
    legend = new QualityLegend(map);
    legend->hide();
    connect(panel.qualityToggle(), &QCheckBox::toggled, this, &MapController::setQualityMode);
    connect(qualities, &MarkerQualities::markerIndexChanged, this, &MapController::onMarkerIndexChanged);
    connect(qualities, &MarkerQualities::indexesReset, this, &MapController::applyQualities);
    // A dropped marker stands where the edit buffer says; when the edit is cancelled the
    // marker goes back to the saved place.
    connect(&session.data.stations, &RecordCursor::stateChanged, this, [this](RecordState state) {
        if (state == RecordState::Browse)
            syncCurrentStationMarker();
    });
    connect(&session.data.notices, &RowChangeNotices::rowsChanged, this, &MapController::followRows);

    const char* edits[] = {"DBEditCoordX", "DBEditCoordY"};
    for (int i = 0; i < 2; ++i) {
        coordinateEdits[i] = stationsTab.findChild<QLineEdit*>(QString::fromLatin1(edits[i]));
        if (coordinateEdits[i])
            coordinateEdits[i]->installEventFilter(this);
    }
    onMapBoundsChanged();
}

void MapController::startup(const QString& cacheFolder, const MapPosition& position)
{
    map->setCacheFolder(cacheFolder);
    // A lab may point any cartography at its own tile server, or give a service its key;
    // the map still starts on the topographic service whatever the settings choose.
    tileSettings = ReadTileSettings(SettingsFilePath(session.paths));
    map->setTileSettings(tileSettings);
    map->show();
    active = true;
    map->setZoom(position.Zoom);
    map->panTo(position.CoordY, position.CoordX);
    onMapBoundsChanged();
}

void MapController::loadMarkersOfActiveTab()
{
    if (!windowStarted())
        return;
    const MainScreen::Tab page = screen.currentTab();
    if (page == MainScreen::Tab::Stations)
        loadMarkers(MarkerLayer::stations());
    else if (page == MainScreen::Tab::Samples)
        loadMarkers(MarkerLayer::samples());
    // The other tabs hide the map and leave its markers as they are.
}

void MapController::followRows(const ChangedRows& rows)
{
    if (!windowStarted())
        return;
    // Reading a layer of many markers takes a noticeable moment: a line typed into a
    // sample must not pay it.
    const MainScreen::Tab page = screen.currentTab();
    const MarkerLayer* showing = page == MainScreen::Tab::Stations ? &MarkerLayer::stations()
                                 : page == MainScreen::Tab::Samples ? &MarkerLayer::samples()
                                                                    : nullptr;
    // The other tabs hide the map; coming back to a tab with the map reads its markers.
    if (showing && MarkersShowChangesOf(*showing, rows))
        loadMarkers(*showing);
}

void MapController::loadMarkers(const MarkerLayer& markerLayer)
{
    // The layer's names are checked before anything on the map changes.
    QVector<MapMarker> markers = ReadLayerMarkers(session.data.connection, markerLayer, session.paths.resourceDir());
    showMarkers(markerLayer, std::move(markers));
    emit markersLoaded(layer);
}

void MapController::showMarkers(const MarkerLayer& markerLayer, QVector<MapMarker> markers)
{
    map->beginUpdate();
    struct EndUpdate {
        MapWidget* map;
        ~EndUpdate() { map->endUpdate(); }
    } end{map};
    map->clearShapes();
    map->setClusterable(true);
    layer = nullptr;

    // The indexes are kept between reloads: colouring the markers reads nothing.
    if (qualities->isActive())
        ApplyQuality(markers, qualities->qualities(markerLayer));
    layer = &markerLayer;
    // The current station's marker is the one the user may drag to a new place, as the
    // location hint says; it stays so across reloads, not only after a move.
    if (layer == &MarkerLayer::stations()) {
        const StationRecords& stations = session.data.stations;
        if (stations.isActive() && !stations.isEmpty())
            MakeOnlyDraggable(markers, stations.record().id);
    }
    map->setMarkers(markers);
}

void MapController::panToStation()
{
    const StationRecords& stations = session.data.stations;
    if (!stations.isActive() || stations.isEmpty())
        return;
    const Station& station = stations.record();
    const double x = station.longitude.value_or(0);
    const double y = station.latitude.value_or(0);
    if (x == 0 || y == 0)
        return;
    makeOnlyDraggable(station.id);
    map->panTo(y, x);
}

void MapController::makeOnlyDraggable(int stationId)
{
    // Sample markers carry sample identifiers: none of them may be dragged as a station.
    const int draggable = layer == &MarkerLayer::stations() ? stationId : -1;
    const QVector<MapMarker>& markers = map->markers();
    for (int i = 0; i < markers.size(); ++i) {
        const bool on = draggable != -1 && markers.at(i).Tag == draggable;
        if (markers.at(i).Draggable != on)
            map->setMarkerDraggable(i, on);
    }
}

void MapController::panToSample()
{
    const SampleRecords& samples = session.data.samples;
    if (!samples.isActive() || samples.isEmpty())
        return;
    // Only sample markers carry sample identifiers in their Tag.
    if (layer != &MarkerLayer::samples())
        return;
    const MapMarker* marker = FindMarkerByTag(map->markers(), samples.record().checkedId());
    if (!marker || marker->longitude == 0 || marker->latitude == 0)
        return;
    map->panTo(marker->latitude, marker->longitude);
}

void MapController::generateStationMaps()
{
    StationRecords& station = session.data.stations;
    if (!station.isActive() || (station.isEmpty() && station.state() != RecordState::Insert))
        return;
    OffscreenMapPainter painter(map->tileFetcher(), map->tileSettings());
    // The window that takes no input meanwhile is the one the map panel stands in.
    StationMapsView view(panel.window(), map, panel.mapArea()->parentWidget());
    StationMapsContext context{station, session.settings, view, painter, MapStateFilePath(),
                               session.paths.executableDir()};
    context.save = [this] { return rules.saveStation(); };
    // Tiles that did not come are said, and so are the earlier pictures kept for them.
    EditScope edit(station.editHistory(), EditNames::stationMaps(station.record().code));
    const QString notice = StationMapsNotice(GenerateStationMaps(context));
    edit.finish();
    if (!notice.isEmpty())
        screen.showWarning(MainScreen::Bar::Stations, notice.toHtmlEscaped());
}

MapPosition MapController::position() const
{
    // Before start-up has placed the map it shows nothing of the user's: the position
    // read from the settings file stands.
    if (!active)
        return session.mapPosition;
    MapPosition p;
    p.CoordY = map->centreLatitude();
    p.CoordX = map->centreLongitude();
    p.Zoom = map->zoom();
    return p;
}

void MapController::applySettings()
{
    // The map keeps the cartography it shows; the new choices take effect at the next
    // use of the toggle. The MBTiles files chosen apply at once, to the map and to the
    // station pictures made from now on.
    const std::pair<MapSlot, QString> files[] = {{MapSlot::Topographic, session.settings.MBTilesTopo},
                                                 {MapSlot::Orthoimage, session.settings.MBTilesOrto}};
    for (const auto& [slot, path] : files) {
        if (path.isEmpty())
            tileSettings.remove(TileServers::offlineFileKey(slot));
        else
            tileSettings.insert(TileServers::offlineFileKey(slot), path);
    }
    map->setTileSettings(tileSettings);
    updateChangeMapCaption();
}

int MapController::cartography() const
{
    return panel.changeMapButton()->property(TagProperty).toInt();
}

void MapController::onShapeClicked(int tag)
{
    if (tag == -1)
        return;
    const MainScreen::Tab page = screen.currentTab();
    if (page == MainScreen::Tab::Stations) {
        stationsTab.binder()->commitPending();
        // The clicked station is current without the map moving; its marker is now the
        // one that can be dragged.
        if (rules.locateStationWithoutPan(tag))
            makeOnlyDraggable(tag);
    } else if (page == MainScreen::Tab::Samples) {
        screen.commitSampleFields();
        rules.locateSampleWithoutPan(tag);
    }
}

void MapController::onMapDoubleClicked(double latitude, double longitude)
{
    StationRecords& stations = session.data.stations;
    if (screen.currentTab() != MainScreen::Tab::Stations || !stations.isEditing())
        return;
    // What is still being typed goes into the record first, so the captured point is
    // not overwritten by it.
    stationsTab.binder()->commitPending();
    CaptureStationLocation(rules, stations, screen, latitude, longitude);
}

void MapController::onMarkerDropped(int tag, double latitude, double longitude)
{
    StationRecords& stations = session.data.stations;
    if (screen.currentTab() != MainScreen::Tab::Stations || layer != &MarkerLayer::stations() || !stations.isActive()
        || stations.isEmpty() || stations.record().id != tag) {
        putMarkerBack(tag);
        return;
    }
    stationsTab.binder()->commitPending();
    if (!MoveStationTo(stations, latitude, longitude))
        putMarkerBack(tag);
}

void MapController::syncCurrentStationMarker()
{
    const StationRecords& stations = session.data.stations;
    if (layer != &MarkerLayer::stations() || !stations.isActive() || stations.isEmpty())
        return;
    const double x = stations.record().longitude.value_or(0);
    const double y = stations.record().latitude.value_or(0);
    if (x == 0 || y == 0)
        return;
    const int id = stations.record().id;
    const QVector<MapMarker>& markers = map->markers();
    for (int i = 0; i < markers.size(); ++i) {
        if (markers.at(i).Tag != id)
            continue;
        if (markers.at(i).latitude != y || markers.at(i).longitude != x) {
            MapMarker marker = markers.at(i);
            marker.latitude = y;
            marker.longitude = x;
            map->setMarker(i, marker);
        }
        return;
    }
}

void MapController::putMarkerBack(int tag)
{
    // The widget has already moved the marker; the record decides where it stands.
    const StationRecords* source = nullptr;
    if (layer == &MarkerLayer::stations())
        source = &session.data.stations;
    const QVector<MapMarker>& markers = map->markers();
    for (int i = 0; i < markers.size(); ++i) {
        if (markers.at(i).Tag != tag)
            continue;
        MapMarker marker = markers.at(i);
        if (source && source->isActive() && !source->isEmpty() && source->record().id == tag) {
            marker.latitude = source->record().latitude.value_or(0);
            marker.longitude = source->record().longitude.value_or(0);
            map->setMarker(i, marker);
        } else {
            // Not the current record: the database holds its place.
            loadMarkersOfActiveTab();
        }
        return;
    }
}

void MapController::onMapBoundsChanged()
{
    const MapScale scale = UpdateMapScale(map->width(), map->centreLatitude(), map->zoom());
    panel.scaleCaption()->setText(scale.caption);
    panel.scaleBar()->setFixedWidth(qMax(1, scale.barLength));
}

void MapController::onChangeMapClicked()
{
    PictureButton* button = panel.changeMapButton();
    const int old = button->property(TagProperty).toInt();
    button->setProperty(TagProperty, old == 0 ? 1 : 0);
    const AppSettings& settings = session.settings;
    map->setTileServer(old == 0 ? settings.MapServerOrto : settings.MapServerTopo,
                      old == 0 ? MapSlot::Orthoimage : MapSlot::Topographic);
    updateChangeMapCaption();
}

void MapController::updateChangeMapCaption()
{
    // The button names the cartography a press brings.
    PictureButton* button = panel.changeMapButton();
    button->setText(button->property(TagProperty).toInt() == 0 ? QStringLiteral("Ortoimagen")
                                                                 : QStringLiteral("Topográfico"));
}

void MapController::setQualityMode(bool on)
{
    QCheckBox* toggle = panel.qualityToggle();
    if (toggle->isChecked() != on) {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
    }
    if (qualities->isActive() == on)
        return;
    qualities->setActive(on);
    if (on)
        applyQualities();
    map->setQualityMode(on);
    legend->setVisible(on);
    legend->raise();
}

bool MapController::qualityMode() const
{
    return map->qualityMode();
}

void MapController::applyQualities()
{
    if (!qualities->isActive() || !layer)
        return;
    const QHash<int, MarkerQuality>& table = qualities->qualities(*layer);
    const QVector<MapMarker>& markers = map->markers();
    for (int i = 0; i < markers.size(); ++i) {
        const auto found = table.constFind(markers.at(i).Tag);
        MapMarker coloured;
        ApplyQuality(coloured, found == table.cend() ? nullptr : &found.value());
        map->setMarkerQuality(i, coloured.qualityClass, coloured.qualityHint);
    }
}

void MapController::onMarkerIndexChanged(const MarkerLayer* changedLayer, int tag)
{
    if (changedLayer != layer)
        return;
    MapMarker coloured;
    ApplyQuality(coloured, qualities->qualityOf(*changedLayer, tag));
    const QVector<MapMarker>& markers = map->markers();
    for (int i = 0; i < markers.size(); ++i)
        if (markers.at(i).Tag == tag)
            map->setMarkerQuality(i, coloured.qualityClass, coloured.qualityHint);
}

void MapController::onCoordinateFieldEntered()
{
    screen.showWarning(MainScreen::Bar::Stations, LocationHint);
}

bool MapController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn
        && (watched == coordinateEdits[0].data() || watched == coordinateEdits[1].data()))
        onCoordinateFieldEntered();
    return QObject::eventFilter(watched, event);
}
