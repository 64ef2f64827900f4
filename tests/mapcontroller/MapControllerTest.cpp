#include "settings/AppSettings.h"
#include "app/startup/StartupSequence.h"
#include "map/TileFetcher.h"
#include "map/TileServers.h"
#include "map/WebMercator.h"
#include "store/QueryHelpers.h"
#include "tests/mapcontroller/LoopbackMapWindow.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/QtPrinters.h"
#include "ui/common/PictureButton.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MapController.h"
#include "ui/main/MapPanel.h"
#include "ui/main/StationsTab.h"
#include "ui/main/WarningPanel.h"
#include "ui/map/MapWidget.h"

#include <gtest/gtest.h>

#include <QAction>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// Stations: 1 located alone, 2 with longitude 0, 3 without coordinates, 4 and 5 at one
// point (a cluster). Samples: 40 at station 1, 41 at the unlocated station 2, 42 at
// station 4, 43 without a station.
void Seed(Database& db)
{
    db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) VALUES"
            " (1,'E1','Alto','B',-78.5,-0.2),(2,'E2','Bajo','P',0,-1.0),(3,'E3','Nulo','P',NULL,NULL),"
            " (4,'E4','Gemela','B',-79.0,-2.5),(5,'E5','Gemelo','B',-79.0,-2.5)");
    db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) VALUES"
            " (40,1,'M-01','2024-01-01',3),(41,2,'M-02','2024-02-01',3),(42,4,'M-03','2024-03-01',3),"
            " (43,NULL,'M-04','2024-04-01',3)");
}

// The main window after start-up on a small database, its map served by a tile server
// on this machine (every cartography of the settings file points at it) and its disk
// cache in a temporary folder of its own.
class MapControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loopback.start("[Config]\nShowInitialMsg=0\nMapServerTopo=4\nMapServerOrto=9\n"
                                   "[Map]\nCoordY=-1,5\nCoordX=-78,5\nZoom=6\n",
                                   Seed));
        harness = loopback.harness.get();
        window = harness->window.get();
        map = harness->mapController()->widget();
        ASSERT_NE(map, nullptr);
    }

    StationRecords& stations() { return harness->data().stations; }
    SampleRecords& samples() { return harness->data().samples; }
    MapController* controller() { return harness->mapController(); }
    QVariant stored(const char* sql) { return QueryFirstValue(harness->data().connection, sql); }

    QList<int> tags() const
    {
        QList<int> list;
        for (const MapMarker& m : map->markers())
            list << m.Tag;
        return list;
    }
    const MapMarker* markerOf(int tag) const { return FindMarkerByTag(map->markers(), tag); }
    // Moves the map away, so that a pan shows.
    void moveAway()
    {
        map->panTo(10, 10);
    }
    bool centredOn(double latitude, double longitude) const
    {
        return std::abs(map->centreLatitude() - latitude) < 1e-9 && std::abs(map->centreLongitude() - longitude) < 1e-9;
    }
    // A point on a marker's icon, in the map's pixels, after a frame has been drawn.
    QPoint onIcon(int tag)
    {
        map->grab();
        const MapMarker* m = markerOf(tag);
        EXPECT_NE(m, nullptr) << tag;
        return (map->viewport().toScreen(m->latitude, m->longitude) - QPointF(0, 12)).toPoint();
    }

    LoopbackMapWindow loopback;
    MainWindowHarness* harness = nullptr;
    MainWindow* window = nullptr;
    MapWidget* map = nullptr;
};

} // namespace

TEST_F(MapControllerTest, StartupPlacesTheMapWithItsCacheCentreZoomAndTopographicTiles)
{
    // The map stands in the map panel, in the place held for it.
    EXPECT_EQ(map->objectName(), "ECNativeMap1");
    EXPECT_TRUE(harness->mapPanel()->isAncestorOf(map));
    EXPECT_EQ(harness->mapPanel()->findChild<QWidget*>("MapPlaceholder"), nullptr);
    EXPECT_TRUE(map->isVisible());

    EXPECT_EQ(map->cacheFolder(), loopback.temporaryFolder() + "/HIDROVAL.MapCache");
    EXPECT_DOUBLE_EQ(map->centreLatitude(), -1.5);
    EXPECT_DOUBLE_EQ(map->centreLongitude(), -78.5);
    EXPECT_EQ(map->zoom(), 6);
    // MapServerTopo says OSM, yet the map starts on the topographic service; the settings
    // file's template for it is used.
    EXPECT_EQ(map->tileServer(), TileServerIndex::ArcGisWorldTopoMap);
    EXPECT_EQ(map->tileServerInfo().urlTemplate, loopback.tiles.urlTemplate());

    // Tiles come from the loopback server and land in the disk cache.
    map->grab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->tileFetcher()->pendingCount() == 0 && loopback.tiles.requests() > 0; }, 10000));
    EXPECT_TRUE(QDir(map->cacheFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 0);
}

TEST_F(MapControllerTest, PositionIsSavedAtClose)
{
    map->setZoom(9);
    map->panTo(-3.25, -77.125);
    window->saveSettings();
    const MapPosition saved = ReadMapPosition(harness->dir.filePath("HIDROVAL.INI"));
    EXPECT_DOUBLE_EQ(saved.CoordY, -3.25);
    EXPECT_DOUBLE_EQ(saved.CoordX, -77.125);
    EXPECT_EQ(saved.Zoom, 9);
}

TEST(MapControllerBeforeStartup, NoMarkersAndTheSettingsPositionStands)
{
    QTemporaryDir dir;
    MainSession session(AppPaths(dir.filePath("HIDROVAL")));
    MainWindow window(session);
    session.mapPosition = MapPosition{-2.0, -70.0, 5};
    auto* controller = window.findChild<MapController*>();
    ASSERT_NE(controller, nullptr);
    controller->loadMarkersOfActiveTab();
    EXPECT_EQ(controller->widget()->markerCount(), 0);
    EXPECT_FALSE(controller->isActive());
    const MapPosition p = controller->position();
    EXPECT_DOUBLE_EQ(p.CoordY, -2.0);
    EXPECT_DOUBLE_EQ(p.CoordX, -70.0);
    EXPECT_EQ(p.Zoom, 5);
}

TEST_F(MapControllerTest, MarkersFollowTheActiveTab)
{
    const QString icons = harness->session->paths.executableDir() + "icons/";
    // Stations: unlocated ones have no marker; the two at one point both have theirs.
    EXPECT_EQ(tags(), (QList<int>{1, 4, 5}));
    EXPECT_EQ(markerOf(1)->hint(), "Alto ID#1");
    EXPECT_EQ(markerOf(5)->hint(), "Gemelo ID#5");
    EXPECT_EQ(markerOf(4)->filename, icons + "estacion.png");
    EXPECT_DOUBLE_EQ(markerOf(1)->latitude, -0.2);
    EXPECT_DOUBLE_EQ(markerOf(1)->longitude, -78.5);
    EXPECT_TRUE(map->clusterable());
    // Stations 4 and 5 are drawn as one cluster.
    const ClusterLevel& level = map->markerGroup().level(map->zoom());
    EXPECT_EQ(level.items.size(), 2);

    // Samples: tagged with their own identifier, at their station's point.
    window->setCurrentTab(MainScreen::Tab::Samples);
    EXPECT_EQ(tags(), (QList<int>{40, 42}));
    EXPECT_EQ(markerOf(40)->hint(), "M-01 ID#40");
    EXPECT_EQ(markerOf(42)->filename, icons + "muestra.png");
    EXPECT_DOUBLE_EQ(markerOf(42)->latitude, -2.5);

    // The documents tab hides the map and leaves its markers; the stations tab reloads them.
    window->setCurrentTab(MainScreen::Tab::Documents);
    EXPECT_TRUE(harness->mapPanel()->isHidden());
    EXPECT_EQ(tags(), (QList<int>{40, 42}));
    window->setCurrentTab(MainScreen::Tab::Stations);
    EXPECT_EQ(tags(), (QList<int>{1, 4, 5}));

    // A posted station is found at its new place.
    stations().moveToId(2);
    stations().edit();
    stations().setFieldValue("CoordX", -77.0);
    harness->rules().saveStation();
    EXPECT_EQ(tags(), (QList<int>{1, 2, 4, 5}));
}

TEST_F(MapControllerTest, ScrollingPansToLocatedRecordsUnlessTheirMarkerWasClicked)
{
    // A clicked marker makes its record current without the pan; the next scroll pans.
    struct Case {
        int station;
        bool clicked;
        bool pans;
    };
    const Case cases[] = {{4, false, true}, {2, false, false}, {3, false, false}, {1, true, false}, {5, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        moveAway();
        if (c.clicked)
            controller()->onShapeClicked(c.station);
        else
            ASSERT_TRUE(stations().moveToId(c.station));
        ASSERT_EQ(stations().record().id, c.station);
        const double y = stations().fieldValue("CoordY").toDouble(), x = stations().fieldValue("CoordX").toDouble();
        EXPECT_EQ(centredOn(y, x), c.pans);
        EXPECT_EQ(c.pans || centredOn(10, 10), true) << "a refused pan leaves the map where it was";
        if (c.pans) {
            // The current station's marker is the only one that can be dragged.
            for (const MapMarker& m : map->markers())
                EXPECT_EQ(m.Draggable, m.Tag == c.station) << m.Tag;
        }
    }
    // The button does the same.
    moveAway();
    harness->stationsTab()->panToStationButton()->click();
    EXPECT_TRUE(centredOn(-2.5, -79.0));

    // Samples pan to their marker; one without a marker leaves the map.
    window->setCurrentTab(MainScreen::Tab::Samples);
    const struct {
        int sample;
        bool clicked;
        bool pans;
    } sampleCases[] = {{40, false, true}, {41, false, false}, {43, false, false}, {42, true, false}, {40, false, true}};
    for (const auto& c : sampleCases) {
        SCOPED_TRACE(c.sample);
        moveAway();
        if (c.clicked)
            controller()->onShapeClicked(c.sample);
        else
            ASSERT_TRUE(samples().moveToId(c.sample));
        ASSERT_EQ(samples().record().id, c.sample);
        const MapMarker* m = markerOf(c.sample);
        EXPECT_EQ(m && centredOn(m->latitude, m->longitude), c.pans);
    }
}

TEST_F(MapControllerTest, SampleIdentifiersAreNotLookedUpAmongStationMarkers)
{
    // Sample 1 does not exist, but station 1 does: on the stations tab a sample scroll
    // must not take the station's marker for the sample's.
    Database& db = harness->data().connection;
    db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) VALUES (1,4,'M-00','2024-05-01',3)");
    samples().refresh();
    moveAway();
    ASSERT_TRUE(samples().moveToId(1));
    EXPECT_TRUE(centredOn(10, 10));
}

TEST_F(MapControllerTest, MarkerClickMakesTheRecordCurrentWithoutPanning)
{
    // Through the pointer: station 4 is current and the map shows station 1.
    ASSERT_TRUE(stations().moveToId(4));
    map->panTo(-0.2, -78.5);
    QTest::mouseClick(map, Qt::LeftButton, {}, onIcon(1));
    EXPECT_EQ(stations().record().id, 1);
    EXPECT_TRUE(centredOn(-0.2, -78.5)) << "the map does not move under the pointer";
    EXPECT_TRUE(markerOf(1)->Draggable) << "the clicked station's marker can be dragged now";
    EXPECT_FALSE(markerOf(4)->Draggable);

    // The current station clicked again leaves the map where it is too.
    moveAway();
    controller()->onShapeClicked(1);
    EXPECT_EQ(stations().record().id, 1);
    EXPECT_TRUE(centredOn(10, 10));

    // A pending change is posted by the move.
    stations().edit();
    stations().setFieldValue("Nombre", "Altísimo");
    controller()->onShapeClicked(4);
    EXPECT_EQ(stations().record().id, 4);
    EXPECT_EQ(stored("SELECT Nombre FROM Tbl_Estaciones WHERE ID=1"), "Altísimo");

    // A marker whose record has gone leaves the record, and the next scroll pans as usual.
    controller()->onShapeClicked(99);
    EXPECT_EQ(stations().record().id, 4);
    moveAway();
    stations().moveToId(1);
    EXPECT_TRUE(centredOn(-0.2, -78.5));

    // Tag -1 is no record's.
    moveAway();
    controller()->onShapeClicked(-1);
    EXPECT_EQ(stations().record().id, 1);
    EXPECT_TRUE(centredOn(10, 10));

    // On the samples tab a marker is a sample.
    window->setCurrentTab(MainScreen::Tab::Samples);
    moveAway();
    controller()->onShapeClicked(42);
    EXPECT_EQ(samples().record().id, 42);
    EXPECT_TRUE(centredOn(10, 10));
    EXPECT_EQ(stations().record().id, 1) << "the stations stay where they were";
    samples().moveToId(40);
    const MapMarker* forty = markerOf(40);
    ASSERT_NE(forty, nullptr);
    EXPECT_TRUE(centredOn(forty->latitude, forty->longitude)) << "the next scroll pans";
}

TEST_F(MapControllerTest, DoubleClickCapturesCoordinatesOnlyWhileTheStationIsEdited)
{
    // The station's posts: the capture's, then the one of its regenerated pictures.
    int posts = 0;
    const QMetaObject::Connection counting = QObject::connect(&stations(), &RecordCursor::stateChanged, [&](RecordState state) {
        if (state == RecordState::Browse)
            ++posts;
    });
    const auto pictures = [&](int id) {
        QSqlQuery q = harness->data().connection.exec(
            "SELECT ImgMapaSituacion, ImgMapaEmplazamiento, ImgOrtoEmplazamiento FROM Tbl_Estaciones WHERE ID=?", {id});
        EXPECT_TRUE(q.next());
        return QVariantList{q.value(0), q.value(1), q.value(2)};
    };
    const QVariantList picturesBefore = pictures(1);

    // Browsing, or on the samples tab: nothing.
    controller()->onMapDoubleClicked(-1.0, -77.0);
    EXPECT_EQ(stations().state(), RecordState::Browse);
    stations().edit();
    window->setCurrentTab(MainScreen::Tab::Samples);
    controller()->onMapDoubleClicked(-1.0, -77.0);
    EXPECT_EQ(posts, 0);
    EXPECT_DOUBLE_EQ(stations().fieldValue("CoordX").toDouble(), -78.5);
    window->setCurrentTab(MainScreen::Tab::Stations);

    // Editing: stored unrounded, posted, markers reloaded, back in edit state.
    const QPoint at(40, 300);
    const WebMercator::LatLon point = map->viewport().toLatLon(at);
    QTest::mouseDClick(map, Qt::LeftButton, {}, at);
    // The place is posted, then the pictures drawn of it are.
    EXPECT_EQ(posts, 2);
    const QVariantList picturesMade = pictures(1);
    EXPECT_NE(picturesMade, picturesBefore);
    EXPECT_EQ(stations().state(), RecordState::Edit);
    EXPECT_DOUBLE_EQ(stored("SELECT CoordX FROM Tbl_Estaciones WHERE ID=1").toDouble(), point.longitude);
    EXPECT_DOUBLE_EQ(stored("SELECT CoordY FROM Tbl_Estaciones WHERE ID=1").toDouble(), point.latitude);
    ASSERT_NE(markerOf(1), nullptr);
    EXPECT_DOUBLE_EQ(markerOf(1)->latitude, point.latitude);
    EXPECT_DOUBLE_EQ(markerOf(1)->longitude, point.longitude);

    // The place and its pictures are one edit: undone, both are what they were.
    HeaderBar* header = window->findChild<HeaderBar*>();
    EXPECT_EQ(header->undoAction()->text(), "Deshacer mover la estación E1");
    header->undoAction()->trigger();
    EXPECT_DOUBLE_EQ(stored("SELECT CoordX FROM Tbl_Estaciones WHERE ID=1").toDouble(), -78.5);
    EXPECT_EQ(pictures(1), picturesBefore);
    header->redoAction()->trigger();
    EXPECT_DOUBLE_EQ(stored("SELECT CoordX FROM Tbl_Estaciones WHERE ID=1").toDouble(), point.longitude);
    EXPECT_EQ(pictures(1), picturesMade);

    // A new station gets its place the same way and is saved with it.
    harness->rules().saveStation();
    harness->rules().newStation();
    const int id = stations().record().id;
    controller()->onMapDoubleClicked(-4.5, -76.25);
    EXPECT_EQ(stations().state(), RecordState::Edit);
    EXPECT_EQ(stations().record().id, id);
    EXPECT_DOUBLE_EQ(stored("SELECT CoordX FROM Tbl_Estaciones WHERE ID=6").toDouble(), -76.25);
    EXPECT_DOUBLE_EQ(stored("SELECT CoordY FROM Tbl_Estaciones WHERE ID=6").toDouble(), -4.5);
    EXPECT_NE(markerOf(id), nullptr);
    QObject::disconnect(counting);
}

TEST_F(MapControllerTest, DroppingTheCurrentStationsMarkerFillsItsCoordinatesWithoutSaving)
{
    ASSERT_EQ(stations().record().id, 1);
    ASSERT_TRUE(markerOf(1)->Draggable);
    const QString shownBefore = window->findChild<QLineEdit*>("DBEditCoordX")->text();
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(map, Qt::LeftButton, {}, from);
        QTest::mouseMove(map, (from + to) / 2);
        QTest::mouseMove(map, to);
        QTest::mouseRelease(map, Qt::LeftButton, {}, to);
    };

    // Without automatic editing a browsed station refuses the drop: the marker goes back.
    harness->settings().AutoEdit = 0;
    window->applyAutoEdit();
    QPoint icon = onIcon(1);
    drag(icon, icon + QPoint(30, 40));
    EXPECT_EQ(stations().state(), RecordState::Browse);
    EXPECT_DOUBLE_EQ(markerOf(1)->latitude, -0.2);
    EXPECT_DOUBLE_EQ(markerOf(1)->longitude, -78.5);

    // With it, the drop starts editing and fills the buffer; nothing is saved.
    harness->settings().AutoEdit = 1;
    window->applyAutoEdit();
    icon = onIcon(1);
    drag(icon, icon + QPoint(30, 40));
    EXPECT_EQ(stations().state(), RecordState::Edit);
    const MapMarker dropped = *markerOf(1);
    EXPECT_LT(dropped.latitude, -0.2);
    EXPECT_GT(dropped.longitude, -78.5);
    EXPECT_DOUBLE_EQ(stations().fieldValue("CoordY").toDouble(), dropped.latitude);
    EXPECT_DOUBLE_EQ(stations().fieldValue("CoordX").toDouble(), dropped.longitude);
    EXPECT_NE(window->findChild<QLineEdit*>("DBEditCoordX")->text(), shownBefore) << "the edit shows the new value";
    EXPECT_DOUBLE_EQ(stored("SELECT CoordY FROM Tbl_Estaciones WHERE ID=1").toDouble(), -0.2);
    EXPECT_FALSE(window->findChild<HeaderBar*>()->undoAction()->isEnabled()) << "no edit stored, no pictures drawn";

    // A second drop while editing only moves the values again; cancelling forgets them.
    icon = onIcon(1);
    drag(icon, icon + QPoint(-10, 0));
    EXPECT_LT(stations().fieldValue("CoordX").toDouble(), dropped.longitude);
    stations().cancel();
    EXPECT_DOUBLE_EQ(stations().fieldValue("CoordX").toDouble(), -78.5);
    EXPECT_DOUBLE_EQ(markerOf(1)->longitude, -78.5) << "the marker goes back with the values";
    EXPECT_DOUBLE_EQ(markerOf(1)->latitude, -0.2);
}

TEST_F(MapControllerTest, ScaleCaptionAndBarFollowTheView)
{
    QLabel* caption = harness->mapPanel()->scaleCaption();
    QFrame* bar = harness->mapPanel()->scaleBar();
    const struct {
        int zoom;
        const char* unit;
    } cases[] = {{3, " km"}, {6, " km"}, {17, " m"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        map->setZoom(c.zoom);
        const MapScale expected = UpdateMapScale(map->width(), map->centreLatitude(), c.zoom);
        EXPECT_EQ(caption->text(), expected.caption);
        EXPECT_TRUE(caption->text().endsWith(c.unit)) << caption->text().toStdString();
        EXPECT_EQ(bar->width(), expected.barLength);
        EXPECT_LE(bar->width(), map->width() / 4);
    }
    // Spanish grouping at a wide view: thousands of kilometres.
    map->setZoom(0);
    EXPECT_TRUE(caption->text().contains('.')) << caption->text().toStdString();
    // Panning north changes the ground distance, and the caption with it.
    map->setZoom(10);
    const QString atEquator = caption->text();
    map->panTo(60, -78.5);
    EXPECT_NE(caption->text(), atEquator);
    // So does a resize.
    const int width = bar->width();
    window->resize(window->width() + 300, window->height());
    QApplication::processEvents();
    EXPECT_EQ(bar->width(), UpdateMapScale(map->width(), 60, 10).barLength);
    EXPECT_NE(bar->width(), width);
}

TEST_F(MapControllerTest, CartographyToggleAlternatesOrthophotoAndTopographic)
{
    PictureButton* button = harness->mapPanel()->changeMapButton();
    EXPECT_EQ(controller()->cartography(), 0);
    const int expected[] = {TileServerIndex::ArcGisWorldImagery, TileServerIndex::OSM,
                            TileServerIndex::ArcGisWorldImagery, TileServerIndex::OSM};
    for (int i = 0; i < 4; ++i) {
        button->click();
        EXPECT_EQ(map->tileServer(), expected[i]) << i;
        EXPECT_EQ(controller()->cartography(), i % 2 == 0 ? 1 : 0);
        EXPECT_EQ(button->property("Tag").toInt(), controller()->cartography());
    }
    // Choices changed in the settings take effect at the next press; the map keeps its tiles.
    harness->settings().MapServerOrto = TileServerIndex::OpenTopoMap;
    controller()->applySettings();
    EXPECT_EQ(map->tileServer(), TileServerIndex::OSM);
    button->click();
    EXPECT_EQ(map->tileServer(), TileServerIndex::OpenTopoMap);
}

TEST_F(MapControllerTest, EnteringACoordinateEditShowsTheLocationHint)
{
    for (const char* name : {"DBEditCoordX", "DBEditCoordY"}) {
        SCOPED_TRACE(name);
        window->hideWarning();
        auto* edit = window->findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &in);
        WarningPanel* warning = harness->warningPanel();
        EXPECT_FALSE(warning->isHidden());
        EXPECT_EQ(warning->parentWidget()->objectName(), "Panel8");
        EXPECT_EQ(warning->text(), "Puede indicar la ubicación de la estación mediante un doble click sobre el mapa"
                                   " o bién arrastrar el icono");
    }
    // Other fields do not.
    window->hideWarning();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(window->findChild<QLineEdit*>("DBEditAltitud"), &in);
    EXPECT_TRUE(harness->warningPanel()->isHidden());
}

TEST_F(MapControllerTest, GenerarMapasStoresThePicturesAndGivesTheMapBack)
{
    ASSERT_EQ(stations().record().id, 1);
    map->setZoom(7);
    map->panTo(-2.0, -79.0);
    const MapState before = map->state();
    const QSize size = map->size();
    PictureButton* button = harness->stationsTab()->generateMapsButton();
    EXPECT_EQ(button->text(), QStringLiteral("Generar mapas"));
    QVariantList picturesBefore;
    {
        QSqlQuery q = harness->data().connection.exec(
            "SELECT ImgMapaSituacion, ImgMapaEmplazamiento, ImgOrtoEmplazamiento FROM Tbl_Estaciones WHERE ID=1");
        EXPECT_TRUE(q.next());
        picturesBefore = {q.value(0), q.value(1), q.value(2)};
    }

    // The window takes no input while the pictures are made, and shows them in the map's place.
    bool disabledMeanwhile = false, previewMeanwhile = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        disabledMeanwhile |= !window->isEnabled();
        previewMeanwhile |= window->findChild<QWidget*>("StationMapsPreview") != nullptr;
    });
    watch.start(5);
    QTest::mouseClick(button, Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(previewMeanwhile);

    EXPECT_EQ(stations().state(), RecordState::Browse);
    for (const char* field : {"ImgMapaSituacion", "ImgMapaEmplazamiento", "ImgOrtoEmplazamiento"}) {
        QSqlQuery q = harness->data().connection.exec(QStringLiteral("SELECT %1 FROM Tbl_Estaciones WHERE ID=1").arg(field));
        ASSERT_TRUE(q.next());
        const QImage image = QImage::fromData(q.value(0).toByteArray(), "PNG");
        EXPECT_EQ(image.size(), QSize(250, 250)) << field;
    }
    // The picture frames of the station show them.
    const QLabel* frame = window->findChild<QLabel*>("DBImage1");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->pixmap().isNull());

    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(map->size(), size);
    EXPECT_EQ(window->findChild<QWidget*>("StationMapsPreview"), nullptr);
    EXPECT_EQ(map->zoom(), before.zoom);
    EXPECT_EQ(map->tileServer(), before.tileServer);
    EXPECT_DOUBLE_EQ(map->centreLatitude(), before.latitude);
    EXPECT_DOUBLE_EQ(map->centreLongitude(), before.longitude);
    EXPECT_EQ(map->markerCount(), before.markers.size());

    // One edit: undone, the station's pictures are what they were; redone, the new ones.
    const auto pictures = [&] {
        QSqlQuery q = harness->data().connection.exec(
            "SELECT ImgMapaSituacion, ImgMapaEmplazamiento, ImgOrtoEmplazamiento FROM Tbl_Estaciones WHERE ID=1");
        EXPECT_TRUE(q.next());
        return QVariantList{q.value(0), q.value(1), q.value(2)};
    };
    const QVariantList made = pictures();
    HeaderBar* header = window->findChild<HeaderBar*>();
    EXPECT_EQ(header->undoAction()->text(), "Deshacer generar los mapas de la estación E1");
    header->undoAction()->trigger();
    EXPECT_EQ(pictures(), picturesBefore);
    header->redoAction()->trigger();
    EXPECT_EQ(pictures(), made);
}

TEST_F(MapControllerTest, GenerarMapasWithoutTilesKeepsThePicturesAndSaysSoInTheWarningPanel)
{
    ASSERT_EQ(stations().record().id, 1);
    PictureButton* button = harness->stationsTab()->generateMapsButton();
    QTest::mouseClick(button, Qt::LeftButton);
    const auto pictures = [&] {
        QSqlQuery q = harness->data().connection.exec(
            "SELECT ImgMapaSituacion, ImgMapaEmplazamiento, ImgOrtoEmplazamiento FROM Tbl_Estaciones WHERE ID=1");
        EXPECT_TRUE(q.next());
        return QList<QByteArray>{q.value(0).toByteArray(), q.value(1).toByteArray(), q.value(2).toByteArray()};
    };
    const QList<QByteArray> good = pictures();
    ASSERT_FALSE(good[0].isEmpty());
    // Every tile came: nothing to say about them.
    EXPECT_FALSE(harness->warningPanel()->text().contains("teselas")) << harness->warningPanel()->text().toStdString();

    // The network gone and no tile at hand.
    loopback.tiles.stop();
    map->tileFetcher()->clearMemoryCache();
    map->tileFetcher()->clearDiskCache();
    map->tileFetcher()->forgetFailures();
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(pictures(), good);
    EXPECT_EQ(stations().state(), RecordState::Browse);
    EXPECT_TRUE(harness->warningPanel()->isVisible());
    EXPECT_EQ(harness->warningPanel()->text(),
              QStringLiteral("Sin conexión: 0 de 10 teselas; se conservan los mapas anteriores"));
    EXPECT_TRUE(window->isEnabled());
}
