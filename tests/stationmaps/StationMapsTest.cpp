/*
 * Checks the three map pictures that are generated and stored for a station. A fixture fills a
 * starter database and points both tile URL settings at loopback servers. It also puts a recording
 * screen in place of the main window. Each test calls GenerateStationMaps through an offscreen
 * painter and reads the picture fields back with SQL. The tests compare pixels with the colour
 * each server gives its tiles, follow the station table's record state, and check that the
 * screen's map state and begin/end calls come back whatever step fails. Further tests cover the
 * notice text, the tile count stored in a picture and the picture formats that can be read.
 */
#include "map/StationPictures.h"
#include "map/TileFetcher.h"
#include "rules/MainData.h"
#include "rules/StationMaps.h"
#include "store/StarterDatabase.h"
#include "tests/map/LoopbackTileServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QBuffer>
#include <QPixmap>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// Found by the failure messages next to the type, in the global namespace.
inline void PrintTo(const TileTally& tiles, std::ostream* os) { *os << tiles.obtained << " de " << tiles.needed; }

namespace {

// Stands in for the main window: keeps the map's state and records the calls.
class RecordingMapScreen : public StationMapsScreen {
public:
    // Handed out by mapState and overwritten by setMapState; SetUp fills it and keeps a copy in
    // before, for expectMapBack to compare with.
    MapState state;
    // Each screen call in order, as "begin", "show n/count", "setMapState" or "end", so tests can
    // compare whole sequences.
    QStringList calls;
    // Every picture passed to showStationMap, in call order.
    QList<QImage> shown;

    MapState mapState() const override { return state; }
    void setMapState(const MapState& s) override
    {
        state = s;
        calls << "setMapState";
    }
    void beginStationMaps() override { calls << "begin"; }
    void showStationMap(int number, int count, const QImage& picture) override
    {
        // Number and count go into the text, so a run drawing three pictures logs "show 1/3" to
        // "show 3/3".
        calls << QStringLiteral("show %1/%2").arg(number).arg(count);
        shown << picture;
    }
    void endStationMaps() override { calls << "end"; }
};

// The colour of the tile under a pixel of a 250 x 250 picture centred on a point.
QColor TileColourAt(double latitude, double longitude, int zoom, QPoint pixel)
{
    // Builds the same viewport as a station picture, turns the pixel back into latitude and
    // longitude, and finds the tile holding that point at the zoom. The loopback server's colour
    // for that tile is what the pixel must show where nothing is drawn over the map.
    MapViewport view;
    view.latitude = latitude;
    view.longitude = longitude;
    view.zoom = zoom;
    view.size = StationPictureSize;
    const WebMercator::LatLon point = view.toLatLon(pixel);
    const QPoint tile = WebMercator::tileAt(point.latitude, point.longitude, zoom);
    return LoopbackTileServer::colourOf(zoom, tile.x(), tile.y());
}

// A starter database with two stations near each other, the main window's station
// table on the first, and two loopback tile servers standing for the topographic and
// the orthophoto cartography.
class StationMaps : public testing::Test {
protected:
    void SetUp() override
    {
        // Both servers must be up before any tile is asked for; a failed start ends the test here.
        ASSERT_TRUE(topo.start());
        ASSERT_TRUE(orto.start());
        CreateStarterDatabase(dir.filePath("db.sqlite"));
        data.connection.openFile(dir.filePath("db.sqlite"));
        // CoordX holds the longitude and CoordY the latitude, as the markers below repeat. Station
        // 3 at 0, 0 is the one the unlocated-station test draws.
        data.connection.exec(
            "INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, CoordY) VALUES "
            "(1, 'E1', 'Uno', -60.2, -13.75), (2, 'E2', 'Dos', -60.15, -13.70), (3, 'E3', 'Sin ubicar', 0, 0)");
        // Opened after the insert, so the station records hold all three rows.
        data.openTables();
        // These two settings choose the server for each picture; tileSettings gives both URLs the
        // loopback templates.
        settings.MapServerTopo = TileServerIndex::ArcGisWorldTopoMap;
        settings.MapServerOrto = TileServerIndex::ArcGisWorldImagery;
        // Cached tiles go under the temporary folder, so no test sees tiles fetched by another.
        fetcher.setCacheFolder(dir.filePath("HIDROVAL.MapCache"));
        // The map as the user left it: another place, zoom and server, both stations shown.
        screen.state.latitude = 10;
        screen.state.longitude = 20;
        screen.state.zoom = 6;
        screen.state.tileServer = TileServerIndex::ArcGisWorldImagery;
        // Both stations carry a marker tagged with their ID. The pictures must show only the
        // station's own pin, and both markers must be back afterwards.
        for (int id : {1, 2}) {
            MapMarker m;
            m.Tag = id;
            m.latitude = id == 1 ? -13.75 : -13.70;
            m.longitude = id == 1 ? -60.2 : -60.15;
            screen.state.markers << m;
        }
        // Snapshot that expectMapBack compares with once a drawing has ended.
        before = screen.state;
    }

    QMap<QString, QString> tileSettings() const
    {
        // Points both tile URL settings at the loopback servers, so every tile request reaches
        // them.
        return {{"ArcGisWorldTopoMapUrl", topo.urlTemplate()}, {"ArcGisWorldImageryUrl", orto.urlTemplate()}};
    }

    StationMapsContext context(OffscreenMapPainter& painter)
    {
        // The context ties the station records, settings, screen and painter to a state file in
        // the temporary folder.
        return {data.stations, settings, screen, painter, dir.filePath("HIDROVAL.MapStat.txt"), QString()};
    }

    void generate(const StationMapsFault& fault = {})
    {
        // A fresh painter for every run. A fault callback, when given, receives each step and may
        // throw to make that step fail.
        OffscreenMapPainter painter(&fetcher, tileSettings());
        StationMapsContext c = context(painter);
        c.fault = fault;
        GenerateStationMaps(c);
    }

    QImage stored(const char* field, int id = 1)
    {
        // Reads the column straight from the table rather than through the station records, so it
        // shows what was actually written. The field name goes into the query text and the ID is
        // bound.
        QSqlQuery q = data.connection.exec(
            QStringLiteral("SELECT %1 FROM Tbl_Estaciones WHERE ID = ?").arg(QLatin1String(field)), {id});
        q.next();
        // If no row matched, the value is invalid, its byte array is empty and it decodes to a
        // null image.
        return DecodeStationPicture(q.value(0).toByteArray());
    }

    void expectMapBack()
    {
        // The map state must equal the SetUp snapshot, begin and end calls must pair up, and end
        // must come last whenever any call was made.
        EXPECT_EQ(screen.state, before);
        EXPECT_EQ(screen.calls.count("begin"), screen.calls.count("end"));
        if (!screen.calls.isEmpty()) {
            EXPECT_EQ(screen.calls.last(), "end");
        }
    }

    QTemporaryDir dir;
    LoopbackTileServer topo, orto;
    TileFetcher fetcher;
    MainData data;
    AppSettings settings;
    RecordingMapScreen screen;
    MapState before;
};

} // namespace

TEST(StationPictureViews, ZoomServerAndCentreOfEachPicture)
{
    // Longitude comes first and latitude second, as in CoordX and CoordY. The server indexes 7 and
    // 9 pass straight through. The expected centres are nudged by 1e-10 degree in a different
    // direction for each view.
    const QVector<StationPictureView> views = StationPictureViews(-60.2, -13.75, 7, 9);
    ASSERT_EQ(views.size(), 3);
    EXPECT_EQ(views[0].field, "ImgMapaSituacion");
    EXPECT_EQ(views[0].zoom, 4);
    EXPECT_EQ(views[0].tileServer, 7);
    EXPECT_DOUBLE_EQ(views[0].latitude, -13.75 - 1e-10);
    EXPECT_DOUBLE_EQ(views[0].longitude, -60.2 + 1e-10);
    EXPECT_EQ(views[1].field, "ImgMapaEmplazamiento");
    EXPECT_EQ(views[1].zoom, 10);
    EXPECT_EQ(views[1].tileServer, 7);
    EXPECT_DOUBLE_EQ(views[1].latitude, -13.75);
    EXPECT_DOUBLE_EQ(views[1].longitude, -60.2 - 1e-10);
    EXPECT_EQ(views[2].field, "ImgOrtoEmplazamiento");
    EXPECT_EQ(views[2].zoom, 10);
    EXPECT_EQ(views[2].tileServer, 9);
    EXPECT_DOUBLE_EQ(views[2].latitude, -13.75);
    EXPECT_DOUBLE_EQ(views[2].longitude, -60.2 + 1e-10);
}

TEST_F(StationMaps, ThreePicturesOfTheStationWithOnlyItsOwnMarker)
{
    generate();
    const double lat = -13.75, lon = -60.2;
    const struct {
        const char* field;
        int zoom;
    } pictures[] = {{"ImgMapaSituacion", 4}, {"ImgMapaEmplazamiento", 10}, {"ImgOrtoEmplazamiento", 10}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.field);
        const QImage image = stored(p.field);
        ASSERT_EQ(image.size(), QSize(250, 250));
        // Corners 2 pixels in from each edge lie away from any pin, so they must equal the tile
        // colour under them.
        for (const QPoint corner : {QPoint(2, 2), QPoint(247, 2), QPoint(2, 247), QPoint(247, 247)})
            EXPECT_EQ(image.pixelColor(corner).rgb(), TileColourAt(lat, lon, p.zoom, corner).rgb());
        // The station's pin stands on the centre; nothing stands on its neighbour.
        EXPECT_GT(image.pixelColor(125 - 6, 125 - 22).red(), 150);
        EXPECT_LT(image.pixelColor(125 - 6, 125 - 22).green(), 100);
        if (p.zoom == 10) {
            // The other station is 0.05 degree away on both axes. Its point must land at y 40 or
            // lower, so the pin head 22 pixels above it still falls inside the 250-pixel picture.
            const QPoint other = MapViewport{lat, lon, 10, QSize(250, 250)}.toScreen(-13.70, -60.15).toPoint();
            ASSERT_TRUE(QRect(0, 40, 250, 210).contains(other));
            // The head is offset from the point the same way as at the centre; here only the tile
            // colour may show.
            const QPoint head = other - QPoint(6, 22);
            EXPECT_EQ(image.pixelColor(head).rgb(), TileColourAt(lat, lon, 10, head).rgb());
        }
    }
    // Each server was asked for its own pictures only.
    for (const QString& path : orto.paths())
        EXPECT_TRUE(path.startsWith("/10/")) << path.toStdString();
    // The topographic server must have served zoom 4 for the situation map and zoom 10 for the
    // site map.
    EXPECT_TRUE(std::any_of(topo.paths().cbegin(), topo.paths().cend(), [](const QString& p) { return p.startsWith("/4/"); }));
    EXPECT_TRUE(std::any_of(topo.paths().cbegin(), topo.paths().cend(), [](const QString& p) { return p.startsWith("/10/"); }));

    // The three pictures are shown in turn, and the map state is set back before the end call.
    EXPECT_EQ(screen.calls, QStringList({"begin", "show 1/3", "show 2/3", "show 3/3", "setMapState", "end"}));
    expectMapBack();
    EXPECT_TRUE(QFile::exists(dir.filePath("HIDROVAL.MapStat.txt")));
}

TEST_F(StationMaps, AnUnlocatedStationGetsPicturesOfLatitudeZeroLongitudeZeroWithoutMarker)
{
    // Makes the unlocated station current, so it is the one drawn.
    ASSERT_TRUE(data.stations.moveToId(3));
    generate();
    const QImage image = stored("ImgMapaSituacion", 3);
    ASSERT_EQ(image.size(), QSize(250, 250));
    // The pin head position shows the plain tile colour, so no marker is drawn at 0, 0.
    for (const QPoint pixel : {QPoint(2, 2), QPoint(247, 247), QPoint(125 - 6, 125 - 22)})
        EXPECT_EQ(image.pixelColor(pixel).rgb(), TileColourAt(0, 0, 4, pixel).rgb());
    EXPECT_FALSE(stored("ImgOrtoEmplazamiento", 3).isNull());
}

TEST_F(StationMaps, BrowsedAndInsertedStationsArePostedAnEditedOneStaysInEdit)
{
    const struct {
        const char* name;
        RecordState start;
        RecordState end;
        bool storedNow;
    } cases[] = {
        {"browse", RecordState::Browse, RecordState::Browse, true},
        {"edit", RecordState::Edit, RecordState::Edit, false},
        {"insert", RecordState::Insert, RecordState::Browse, true},
    };
    int nextId = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StationRecords& st = data.stations;
        ASSERT_TRUE(st.moveToId(1));
        // Clears the stored situation map, so the check after drawing tells whether this run wrote
        // it.
        data.connection.exec("UPDATE Tbl_Estaciones SET ImgMapaSituacion = NULL WHERE ID = 1");
        st.refresh();
        int id = 1;
        // Left in edit mode, the new pictures stay in the record buffer, so the table keeps NULL
        // until the post below.
        if (c.start == RecordState::Edit)
            st.edit();
        // An inserted record needs an ID and coordinates. IDs from 10 upwards keep clear of the
        // fixture stations.
        if (c.start == RecordState::Insert) {
            ASSERT_TRUE(st.insert());
            id = nextId++;
            st.setFieldValue("ID", id);
            st.setFieldValue("CoordX", -60.2);
            st.setFieldValue("CoordY", -13.75);
        }
        ASSERT_EQ(st.state(), c.start);
        generate();
        EXPECT_EQ(st.state(), c.end);
        EXPECT_EQ(st.record().id, id);
        // The buffer holds the new 250 x 250 picture in every case, whether or not it was posted.
        EXPECT_EQ(DecodeStationPicture(st.fieldValue("ImgMapaSituacion").toByteArray()).size(), QSize(250, 250));
        EXPECT_EQ(stored("ImgMapaSituacion", id).isNull(), !c.storedNow);
        // Posts the edited record, so the orthophoto check and the next case see it stored.
        if (st.isEditing())
            st.post();
        EXPECT_EQ(stored("ImgOrtoEmplazamiento", id).size(), QSize(250, 250));
        expectMapBack();
    }
}

TEST_F(StationMaps, TheMapAndTheWindowComeBackWhateverStepFails)
{
    // An 8 x 8 picture no drawing yields, so any change of the field shows.
    const QByteArray old = EncodeStationPicture(QImage(8, 8, QImage::Format_RGB32));
    // raises tells whether the forced error leaves GenerateStationMaps. picturesChanged tells
    // whether the record buffer holds a new situation map. From the Post step on it does, even
    // when posting itself threw.
    const struct {
        StationMapsStep failing;
        bool raises;
        bool picturesChanged;
    } cases[] = {
        {StationMapsStep::SaveState, true, false}, {StationMapsStep::Edit, true, false},
        {StationMapsStep::Render, false, false},   {StationMapsStep::Store, false, false},
        {StationMapsStep::Post, true, true},       {StationMapsStep::LoadState, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.failing));
        StationRecords& st = data.stations;
        // A case that left the record in edit mode is cancelled, so the update below is seen after
        // the refresh.
        if (st.isEditing())
            st.cancel();
        data.connection.exec("UPDATE Tbl_Estaciones SET ImgMapaSituacion = ? WHERE ID = 1", {old});
        st.refresh();
        ASSERT_TRUE(st.moveToId(1));
        screen.calls.clear();
        // The state file holds something else than the map: only a read-back that
        // failed leaves the state kept in memory.
        const auto fail = [&](StationMapsStep step) {
            if (step == c.failing)
                throw std::runtime_error("forced");
        };
        if (c.raises)
            EXPECT_ANY_THROW(generate(fail));
        else
            EXPECT_NO_THROW(generate(fail));
        // Failing to save the state ends the run before the screen is touched or the record is put
        // in edit.
        if (c.failing == StationMapsStep::SaveState) {
            EXPECT_TRUE(screen.calls.isEmpty()) << "nothing changed";
            EXPECT_EQ(st.state(), RecordState::Browse);
        }
        const QByteArray now = st.fieldValue("ImgMapaSituacion").toByteArray();
        EXPECT_EQ(now != old, c.picturesChanged);
        expectMapBack();
    }
}

TEST_F(StationMaps, AStateFileThatCannotBeWrittenStopsBeforeAnythingChanges)
{
    // A state file in a folder that does not exist makes the run throw StationMapsError. This
    // happens before any screen call, edit or stored picture.
    OffscreenMapPainter painter(&fetcher, tileSettings());
    StationMapsContext c = context(painter);
    c.stateFile = dir.filePath("no/such/folder/HIDROVAL.MapStat.txt");
    EXPECT_THROW(GenerateStationMaps(c), StationMapsError);
    EXPECT_TRUE(screen.calls.isEmpty());
    EXPECT_EQ(data.stations.state(), RecordState::Browse);
    EXPECT_TRUE(stored("ImgMapaSituacion").isNull());
}

// What the fields of station 1 hold before a drawing, and how many tiles the servers give.
enum class Before { Complete, Partial, Nothing, WithoutCount };
// Every tile, only those of even columns, or none because both servers are stopped.
enum class Served { All, Some, Nothing };
// What a field holds after it: the new drawing, the picture it had, or still nothing.
enum class After { New, Old, Empty };

TEST_F(StationMaps, APictureIsNeverReplacedByOneDrawnFromFewerTilesAndTheMissingTilesAreSaid)
{
    const char* fields[] = {"ImgMapaSituacion", "ImgMapaEmplazamiento", "ImgOrtoEmplazamiento"};
    // The station's 250 x 250 views take 2 x 2 tiles at zoom 4 and 2 x 1 at zoom 10; the
    // servers giving only the tiles of even columns give half of each.
    const TileTally all[] = {{4, 4}, {2, 2}, {2, 2}};
    const TileTally some[] = {{2, 4}, {1, 2}, {1, 2}};
    // A flat fill; kept pictures are recognised by comparing bytes.
    QImage earlier(StationPictureSize, QImage::Format_RGB32);
    earlier.fill(QColor(200, 0, 200));
    // What station 1's field holds for a case: the earlier picture with its full count, with 1
    // obtained of the needed count, NULL, or with no count at all.
    const auto fixture = [&](Before before, int picture) -> QVariant {
        switch (before) {
        case Before::Complete: return EncodeStationPicture(earlier, all[picture]);
        case Before::Partial: return EncodeStationPicture(earlier, TileTally{1, all[picture].needed});
        case Before::Nothing: return QVariant(QMetaType(QMetaType::QByteArray));
        case Before::WithoutCount: return EncodeStationPicture(earlier);
        }
        return {};
    };
    const QString kept = QStringLiteral("se conservan los mapas anteriores");
    // Worked from the cases, field by field. A complete earlier picture, or one without a count,
    // is replaced only by a complete drawing. A partial one is replaced by a drawing with no fewer
    // tiles, but not by one with 0. An empty field takes any drawing that obtained at least one
    // tile.
    const struct {
        Before before;
        Served served;
        After after;
        QString notice;
    } cases[] = {
        {Before::Complete, Served::All, After::New, ""},
        {Before::Complete, Served::Some, After::Old, "Sin conexión: 4 de 8 teselas; " + kept},
        {Before::Complete, Served::Nothing, After::Old, "Sin conexión: 0 de 8 teselas; " + kept},
        {Before::Partial, Served::All, After::New, ""},
        {Before::Partial, Served::Some, After::New, "Faltan 4 de 8 teselas"},
        {Before::Partial, Served::Nothing, After::Old, "Sin conexión: 0 de 8 teselas; " + kept},
        {Before::Nothing, Served::All, After::New, ""},
        {Before::Nothing, Served::Some, After::New, "Faltan 4 de 8 teselas"},
        {Before::Nothing, Served::Nothing, After::Empty, "Sin conexión: 0 de 8 teselas; no se guarda ningún mapa"},
        {Before::WithoutCount, Served::All, After::New, ""},
        {Before::WithoutCount, Served::Some, After::Old, "Sin conexión: 4 de 8 teselas; " + kept},
        {Before::WithoutCount, Served::Nothing, After::Old, "Sin conexión: 0 de 8 teselas; " + kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << int(c.before) << ", served " << int(c.served));
        QByteArray earlierBytes[3];
        for (int i = 0; i < 3; ++i) {
            const QVariant value = fixture(c.before, i);
            earlierBytes[i] = value.toByteArray();
            data.connection.exec(QStringLiteral("UPDATE Tbl_Estaciones SET %1 = ? WHERE ID = 1").arg(fields[i]), {value});
        }
        data.stations.refresh();
        ASSERT_TRUE(data.stations.moveToId(1));
        // Nothing of the case before is at hand: no tile in memory or on disk.
        fetcher.clearMemoryCache();
        fetcher.clearDiskCache();
        fetcher.forgetFailures();
        for (LoopbackTileServer* server : {&topo, &orto}) {
            // A server stopped in an earlier case reads port 0 and is started again.
            if (c.served == Served::Nothing) {
                server->stop();
            } else if (!server->port()) {
                ASSERT_TRUE(server->start());
            }
            // Each view spans two adjacent tile columns, exactly one of them even, so serving even
            // columns halves every count. An empty function serves every tile.
            server->serves = c.served == Served::Some ? [](int, int x, int) { return x % 2 == 0; }
                                                      : std::function<bool(int, int, int)>();
        }

        OffscreenMapPainter painter(&fetcher, tileSettings());
        StationMapsContext context = this->context(painter);
        // Unlike generate(), this keeps the outcome to check the notice, tally and fate of each
        // picture.
        const StationMapsOutcome outcome = GenerateStationMaps(context);

        EXPECT_EQ(StationMapsNotice(outcome), c.notice);
        ASSERT_EQ(outcome.pictures.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(fields[i]);
            // A full count, half of it, or 0 of the needed tiles.
            const TileTally drawn = c.served == Served::All ? all[i] : c.served == Served::Some ? some[i] : TileTally{0, all[i].needed};
            EXPECT_EQ(outcome.pictures[i].tiles, drawn);
            QSqlQuery q = data.connection.exec(
                QStringLiteral("SELECT %1 FROM Tbl_Estaciones WHERE ID = 1").arg(fields[i]));
            ASSERT_TRUE(q.next());
            const QByteArray now = q.value(0).toByteArray();
            switch (c.after) {
            case After::New:
                EXPECT_EQ(outcome.pictures[i].fate, PictureFate::Stored);
                EXPECT_NE(now, earlierBytes[i]);
                EXPECT_EQ(DecodeStationPicture(now).size(), StationPictureSize);
                // The count goes with the picture, for the next drawing to compare with.
                EXPECT_EQ(StationPictureTiles(now), std::optional<TileTally>(drawn));
                break;
            case After::Old:
                EXPECT_EQ(outcome.pictures[i].fate, PictureFate::Kept);
                EXPECT_EQ(now, earlierBytes[i]);
                break;
            case After::Empty:
                EXPECT_EQ(outcome.pictures[i].fate, PictureFate::Missing);
                EXPECT_TRUE(q.value(0).isNull());
                break;
            }
        }
        // Only stopped servers leave nothing drawn.
        EXPECT_EQ(outcome.drewNothing(), c.served == Served::Nothing);
        // Whether pictures were kept or stored, the record ends posted, in browse mode.
        EXPECT_EQ(data.stations.state(), RecordState::Browse);
        expectMapBack();
    }
}

// Worked from the cases, with 4 tiles needed per picture and 12 in all. Missing tiles are totalled
// over the pictures. When no picture was stored, the notice starts "Sin conexión" with the
// obtained count. Kept pictures are counted in singular or plural, or called the earlier maps when
// nothing was stored.
TEST(StationMapsNotice, SaysTheMissingTilesAndHowManyEarlierPicturesWereKept)
{
    const auto outcome = [](std::initializer_list<std::pair<TileTally, PictureFate>> pictures) {
        StationMapsOutcome o;
        for (const auto& [tiles, fate] : pictures)
            o.pictures << StationPictureOutcome{QString(), tiles, fate};
        return o;
    };
    const TileTally none{0, 4}, whole{4, 4}, half{2, 4};
    const struct {
        StationMapsOutcome outcome;
        QString notice;
    } cases[] = {
        {outcome({{whole, PictureFate::Stored}, {whole, PictureFate::Stored}, {whole, PictureFate::Stored}}), ""},
        // The situation map came whole, the site maps not at all: the earlier ones stay.
        {outcome({{whole, PictureFate::Stored}, {none, PictureFate::Kept}, {none, PictureFate::Kept}}),
         "Faltan 8 de 12 teselas; se conservan 2 mapas anteriores"},
        {outcome({{half, PictureFate::Stored}, {whole, PictureFate::Stored}, {half, PictureFate::Kept}}),
         "Faltan 4 de 12 teselas; se conserva 1 mapa anterior"},
        {outcome({{half, PictureFate::Stored}, {none, PictureFate::Missing}, {whole, PictureFate::Stored}}),
         "Faltan 6 de 12 teselas"},
        {outcome({{none, PictureFate::Missing}, {none, PictureFate::Kept}, {none, PictureFate::Missing}}),
         "Sin conexión: 0 de 12 teselas; se conservan los mapas anteriores"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StationMapsNotice(c.outcome), c.notice);
}

TEST(StationPictureTiles, ReadBackFromTheStoredPictureOrNoneWhenItDoesNotSay)
{
    QImage picture(StationPictureSize, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // A count written with the picture reads back equal. Without one, as a BMP or from bytes that
    // are not a picture, the read gives nullopt.
    EXPECT_EQ(StationPictureTiles(EncodeStationPicture(picture, TileTally{3, 4})), std::optional<TileTally>(TileTally{3, 4}));
    EXPECT_EQ(StationPictureTiles(EncodeStationPicture(picture)), std::nullopt);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    EXPECT_EQ(StationPictureTiles(bmp), std::nullopt);
    EXPECT_EQ(StationPictureTiles(QByteArray("not a picture")), std::nullopt);
    // A count that cannot be true is taken as none, so only a complete drawing replaces it.
    QImage lying = picture;
    // 5 obtained of 4 needed.
    lying.setText("Teselas", "5/4");
    QByteArray lyingBytes;
    QBuffer lyingBuffer(&lyingBytes);
    lyingBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(lying.save(&lyingBuffer, "PNG"));
    EXPECT_EQ(StationPictureTiles(lyingBytes), std::nullopt);
    // With no count to trust, a 3-of-4 drawing does not replace the picture, while a 4-of-4 one
    // does.
    EXPECT_FALSE(DrawingReplaces(lyingBytes, TileTally{3, 4}));
    EXPECT_TRUE(DrawingReplaces(lyingBytes, TileTally{4, 4}));
}

TEST(StationPictureFormats, StoredAsPngAndReadFromPngBmpAndJpeg)
{
    QImage picture(250, 250, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    const QByteArray png = EncodeStationPicture(picture);
    // Stored pictures carry the PNG signature.
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, format));
        const QImage read = DecodeStationPicture(bytes);
        ASSERT_EQ(read.size(), picture.size());
        const QColor centre = read.pixelColor(125, 125);
        // A tolerance of 4 absorbs the JPEG compression error.
        EXPECT_NEAR(centre.blue(), 200, 4);
        EXPECT_NEAR(centre.red(), 40, 4);
        // The picture frames of the stations tab read the field the same way.
        QPixmap frame;
        EXPECT_TRUE(frame.loadFromData(bytes));
    }
    // Bytes that are not a picture, or no bytes, decode to a null image.
    EXPECT_TRUE(DecodeStationPicture(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(DecodeStationPicture(QByteArray()).isNull());
}
