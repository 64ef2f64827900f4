#include "ui/main/MapController.h"

#include "settings/IniFile.h"
#include "map/TileServers.h"
#include "map/WebMercator.h"
#include "store/QueryHelpers.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/PictureButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MapPanel.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/StationsTab.h"
#include "ui/map/MapWidget.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
constexpr int StationsPage = 0;
constexpr int SamplesPage = 1;
constexpr const char* TagProperty = "Tag";
} // namespace

const QString MapController::LocationHint = QStringLiteral(
    "Puede indicar la ubicación de la estación mediante un doble click sobre el mapa o bién arrastrar el icono");

MapController::MapController(MainWindow& w) : QObject(&w), window(w)
{
    MapPanel* panel = window.mapPanel();
    // The map takes the place held for it in the panel.
    if (QWidget* placeholder = panel->findChild<QWidget*>(QStringLiteral("MapPlaceholder"))) {
        panel->mapArea()->removeWidget(placeholder);
        delete placeholder;
    }
    ECNativeMap1 = new MapWidget(panel);
    ECNativeMap1->setObjectName(QStringLiteral("ECNativeMap1"));
    ECNativeMap1->setMouseWheelZoom(true);
    ECNativeMap1->setTileServer(TileServerIndex::ArcGisWorldTopoMap);
    // Nothing is drawn or fetched until start-up has given the map its cache and place.
    ECNativeMap1->hide();
    panel->mapArea()->addWidget(ECNativeMap1, 1);

    panel->changeMapButton()->setProperty(TagProperty, 0);
    updateChangeMapCaption();

    connect(ECNativeMap1, &MapWidget::markerClicked, this, [this](int, int tag) { ECNativeMap1ShapeClick(tag); });
    connect(ECNativeMap1, &MapWidget::mapDoubleClicked, this, &MapController::ECNativeMap1MapDblClick);
    connect(ECNativeMap1, &MapWidget::markerDropped, this,
            [this](int, int tag, double latitude, double longitude) {
                ECNativeMap1MarkerDropped(tag, latitude, longitude);
            });
    connect(ECNativeMap1, &MapWidget::boundsChanged, this, &MapController::ECNativeMap1ChangeMapBounds);
    connect(panel->changeMapButton(), &QToolButton::clicked, this, &MapController::AdvSmoothButtonChangeMapClick);
    // A dropped marker stands where the edit buffer says; when the edit is cancelled the
    // marker goes back to the saved place.
    connect(&window.data().TabEstacions, &DataSet::stateChanged, this, [this](DataSetState state) {
        if (state == DataSetState::Browse)
            syncCurrentStationMarker();
    });

    const char* edits[] = {"DBEditCoordX", "DBEditCoordY"};
    for (int i = 0; i < 2; ++i) {
        coordinateEdits[i] = window.stationsTab()->findChild<QLineEdit*>(QString::fromLatin1(edits[i]));
        if (coordinateEdits[i])
            coordinateEdits[i]->installEventFilter(this);
    }
    ECNativeMap1ChangeMapBounds();
}

QString MapController::defaultCacheFolder()
{
    return WithTrailingDelimiter(QDir::tempPath()) + QStringLiteral("HIDROVAL.MapCache");
}

QMap<QString, QString> MapController::ReadTileSettings(const QString& settingsFile)
{
    const IniFile ini(settingsFile);
    QMap<QString, QString> values;
    for (const QString& key : TileServers::settingKeys()) {
        const QString value = ini.readString(QStringLiteral("Map"), key, QString());
        if (!value.isEmpty())
            values.insert(key, value);
    }
    return values;
}

void MapController::startup(const QString& cacheFolder, const MapPosition& position)
{
    ECNativeMap1->setCacheFolder(cacheFolder);
    // A lab may point any cartography at its own tile server, or give a service its key;
    // the map still starts on the topographic service whatever the settings choose.
    tileSettings = ReadTileSettings(SettingsFilePath(window.paths()));
    ECNativeMap1->setTileSettings(tileSettings);
    ECNativeMap1->show();
    active = true;
    ECNativeMap1->setZoom(position.Zoom);
    ECNativeMap1->panTo(position.CoordY, position.CoordX);
    ECNativeMap1ChangeMapBounds();
}

void MapController::loadMarkersOfActiveTab()
{
    if (!window.flags().StartupComplete)
        return;
    const int page = window.currentTab();
    if (page == StationsPage)
        LoadMapMarkers(MarkerLayer::stations());
    else if (page == SamplesPage)
        LoadMapMarkers(MarkerLayer::samples());
    // The other tabs hide the map and leave its markers as they are.
}

void MapController::LoadMapMarkers(const MarkerLayer& markerLayer)
{
    for (const QString& name : {markerLayer.source, markerLayer.idColumn, markerLayer.labelColumn,
                                markerLayer.xColumn, markerLayer.yColumn})
        CheckedIdentifier(name);
    ECNativeMap1->beginUpdate();
    struct EndUpdate {
        MapWidget* map;
        ~EndUpdate() { map->endUpdate(); }
    } end{ECNativeMap1};
    ECNativeMap1->clearShapes();
    ECNativeMap1->setClusterable(true);
    layer = nullptr;

    QList<MarkerRow> rows;
    QSqlQuery q = window.data().ADOConnection1.exec(markerLayer.selectStatement());
    while (q.next())
        rows.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    QVector<MapMarker> markers = BuildLayerMarkers(markerLayer, rows, window.paths().executableDir());
    layer = &markerLayer;
    // The current station's marker is the one the user may drag to a new place, as the
    // location hint says; it stays so across reloads, not only after a move.
    if (layer == &MarkerLayer::stations()) {
        const DataSet& stations = window.data().TabEstacions;
        if (stations.isActive() && !stations.isEmpty())
            MakeOnlyDraggable(markers, stations.asInt(QStringLiteral("ID")));
    }
    ECNativeMap1->setMarkers(markers);
}

void MapController::panToStation()
{
    const DataSet& stations = window.data().TabEstacions;
    if (!stations.isActive() || stations.isEmpty())
        return;
    const double x = stations.asDouble(QStringLiteral("CoordX"));
    const double y = stations.asDouble(QStringLiteral("CoordY"));
    const int id = stations.asInt(QStringLiteral("ID"));
    if (x == 0 || y == 0)
        return;
    makeOnlyDraggable(id);
    ECNativeMap1->panTo(y, x);
}

void MapController::makeOnlyDraggable(int stationId)
{
    // Sample markers carry sample identifiers: none of them may be dragged as a station.
    const int draggable = layer == &MarkerLayer::stations() ? stationId : -1;
    const QVector<MapMarker>& markers = ECNativeMap1->markers();
    for (int i = 0; i < markers.size(); ++i) {
        const bool on = draggable != -1 && markers.at(i).Tag == draggable;
        if (markers.at(i).Draggable != on)
            ECNativeMap1->setMarkerDraggable(i, on);
    }
}

void MapController::panToSample()
{
    const DataSet& samples = window.data().TabMostra;
    if (!samples.isActive() || samples.isEmpty())
        return;
    // Only sample markers carry sample identifiers in their Tag.
    if (layer != &MarkerLayer::samples())
        return;
    const MapMarker* marker = FindMarkerByTag(ECNativeMap1->markers(), samples.asInt(QStringLiteral("ID")));
    if (!marker || marker->longitude == 0 || marker->latitude == 0)
        return;
    ECNativeMap1->panTo(marker->latitude, marker->longitude);
}

MapPosition MapController::position() const
{
    // Before start-up has placed the map it shows nothing of the user's: the position
    // read from the settings file stands.
    if (!active)
        return window.mapPosition();
    MapPosition p;
    p.CoordY = ECNativeMap1->centreLatitude();
    p.CoordX = ECNativeMap1->centreLongitude();
    p.Zoom = ECNativeMap1->zoom();
    return p;
}

void MapController::applySettings()
{
    // The map keeps the cartography it shows; the new choices take effect at the next
    // use of the toggle.
    ECNativeMap1->setTileSettings(tileSettings);
    updateChangeMapCaption();
}

int MapController::cartography() const
{
    return window.mapPanel()->changeMapButton()->property(TagProperty).toInt();
}

void MapController::ECNativeMap1ShapeClick(int tag)
{
    if (tag == -1)
        return;
    const int page = window.currentTab();
    if (page == StationsPage) {
        window.flags().SkipStationPan = true;
        window.stationsTab()->binder()->commitPending();
        // The clicked station is current without the map moving; its marker is now the
        // one that can be dragged.
        if (window.data().TabEstacions.locate(QStringLiteral("ID"), tag))
            makeOnlyDraggable(tag);
    } else if (page == SamplesPage) {
        window.flags().SkipSamplePan = true;
        window.samplesTab()->binder()->commitPending();
        window.data().TabMostra.locate(QStringLiteral("ID"), tag);
    }
}

void MapController::ECNativeMap1MapDblClick(double latitude, double longitude)
{
    DataSet& stations = window.data().TabEstacions;
    if (window.currentTab() != StationsPage || !stations.isEditing())
        return;
    // What is still being typed goes into the record first, so the captured point is
    // not overwritten by it.
    window.stationsTab()->binder()->commitPending();
    stations.setValue(QStringLiteral("CoordX"), longitude);
    stations.setValue(QStringLiteral("CoordY"), latitude);
    window.flags().RegenerateMapsOnPost = true;
    if (!stations.post())
        return;
    window.tabPagerChange();
    stations.edit();
}

void MapController::ECNativeMap1MarkerDropped(int tag, double latitude, double longitude)
{
    DataSet& stations = window.data().TabEstacions;
    if (window.currentTab() != StationsPage || layer != &MarkerLayer::stations() || !stations.isActive()
        || stations.isEmpty() || stations.asInt(QStringLiteral("ID")) != tag) {
        putMarkerBack(tag);
        return;
    }
    window.stationsTab()->binder()->commitPending();
    if (!stations.isEditing()) {
        // Like typing into a field: refused while automatic editing is off.
        if (!stations.autoEdit() || !stations.edit()) {
            putMarkerBack(tag);
            return;
        }
    }
    stations.setValue(QStringLiteral("CoordX"), longitude);
    stations.setValue(QStringLiteral("CoordY"), latitude);
}

void MapController::syncCurrentStationMarker()
{
    const DataSet& stations = window.data().TabEstacions;
    if (layer != &MarkerLayer::stations() || !stations.isActive() || stations.isEmpty())
        return;
    const double x = stations.asDouble(QStringLiteral("CoordX"));
    const double y = stations.asDouble(QStringLiteral("CoordY"));
    if (x == 0 || y == 0)
        return;
    const int id = stations.asInt(QStringLiteral("ID"));
    const QVector<MapMarker>& markers = ECNativeMap1->markers();
    for (int i = 0; i < markers.size(); ++i) {
        if (markers.at(i).Tag != id)
            continue;
        if (markers.at(i).latitude != y || markers.at(i).longitude != x) {
            MapMarker marker = markers.at(i);
            marker.latitude = y;
            marker.longitude = x;
            ECNativeMap1->setMarker(i, marker);
        }
        return;
    }
}

void MapController::putMarkerBack(int tag)
{
    // The widget has already moved the marker; the record decides where it stands.
    const DataSet* source = nullptr;
    if (layer == &MarkerLayer::stations())
        source = &window.data().TabEstacions;
    const QVector<MapMarker>& markers = ECNativeMap1->markers();
    for (int i = 0; i < markers.size(); ++i) {
        if (markers.at(i).Tag != tag)
            continue;
        MapMarker marker = markers.at(i);
        if (source && source->isActive() && !source->isEmpty() && source->asInt(QStringLiteral("ID")) == tag) {
            marker.latitude = source->asDouble(QStringLiteral("CoordY"));
            marker.longitude = source->asDouble(QStringLiteral("CoordX"));
            ECNativeMap1->setMarker(i, marker);
        } else {
            // Not the current record: the database holds its place.
            loadMarkersOfActiveTab();
        }
        return;
    }
}

void MapController::ECNativeMap1ChangeMapBounds()
{
    const MapScale scale = UpdateMapScale(ECNativeMap1->width(), ECNativeMap1->centreLatitude(), ECNativeMap1->zoom());
    MapPanel* panel = window.mapPanel();
    panel->scaleCaption()->setText(scale.caption);
    panel->scaleBar()->setFixedWidth(qMax(1, scale.barLength));
}

void MapController::AdvSmoothButtonChangeMapClick()
{
    PictureButton* button = window.mapPanel()->changeMapButton();
    const int old = button->property(TagProperty).toInt();
    button->setProperty(TagProperty, old == 0 ? 1 : 0);
    const AppSettings& settings = window.settings();
    ECNativeMap1->setTileServer(old == 0 ? settings.MapServerOrto : settings.MapServerTopo);
    updateChangeMapCaption();
}

void MapController::updateChangeMapCaption()
{
    // The button names the cartography a press brings.
    PictureButton* button = window.mapPanel()->changeMapButton();
    button->setText(button->property(TagProperty).toInt() == 0 ? QStringLiteral("Ortoimagen")
                                                                 : QStringLiteral("Topográfico"));
}

void MapController::DBEdit8Enter()
{
    window.showWarning(MainScreen::Bar::Stations, LocationHint);
}

bool MapController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn
        && (watched == coordinateEdits[0].data() || watched == coordinateEdits[1].data()))
        DBEdit8Enter();
    return QObject::eventFilter(watched, event);
}
