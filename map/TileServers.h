#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

// The tile servers the map can show. Their position in the list is the number that the
// settings store for the topographic and the satellite cartography, so the order never
// changes; services that no longer exist keep their place and draw no tiles unless the
// settings point them at a server.
namespace TileServerIndex {
enum : int {
    None = 0,
    OpenMapQuest = 1,
    OpenMapQuestSat = 2,
    CloudMade = 3,
    OSM = 4,
    OpenCycleMap = 5,
    OPNV = 6,
    ArcGisWorldTopoMap = 7,
    ArcGisWorldStreetMap = 8,
    ArcGisWorldImagery = 9,
    BingRoad = 10,
    BingAerial = 11,
    BingAerialLabels = 12,
    OwnerDraw = 13,
    Custom = 14,
    HereNormal = 15,
    HereTerrain = 16,
    HereMobile = 17,
    HereHiRes = 18,
    HereTransit = 19,
    HereTraffic = 20,
    HereFlow = 21,
    HereTruck = 22,
    HereTruckTransparent = 23,
    HereHybrid = 24,
    HereSatellite = 25,
    HereReducedNight = 26,
    HereNormalNight = 27,
    HereXBNormalNight = 28,
    MapBoxSatellite = 29,
    MapBoxStreets = 30,
    MapBoxStreetsSatellite = 31,
    MapBoxStreetsBasic = 32,
    MapBoxOutdoors = 33,
    VectorMapZen = 34,
    YandexNormal = 35,
    YandexSatellite = 36,
    YandexHybrid = 37,
    YandexPeople = 38,
    DigitalGlobeRecent = 39,
    DigitalGlobeTerrain = 40,
    OsmFr = 41,
    OpenTopoMap = 42,
    Mappilary = 43,
    Count = 44
};
}

// One tile server, ready to build tile addresses. The URL template may hold
// {z} {x} {y} (tile), {-y} (row counted from the south), {q} (quadkey), {s} (one of the
// subdomains, chosen per tile) and {key} (the API key).
struct TileServer {
    int index = TileServerIndex::None;
    QString name;
    QString urlTemplate;    // empty: the server draws no tiles
    QStringList subdomains;
    QString attribution;    // shown at the bottom right of every map drawn with it
    int maxZoom = 19;       // deeper views enlarge the tiles of this level
    QString keySetting;     // settings key of the API key, empty when none is needed
    QString apiKey;
    bool overridden = false;
    // An MBTiles file that gives the tiles it has before the server is asked (empty: none),
    // and why the file chosen cannot be used, for the attribution line.
    QString offlineFile;
    QString offlineProblem;

    // True when the map has tiles to show: from the offline file or from the server.
    bool hasTiles() const { return !offlineFile.isEmpty() || hasServerTiles(); }
    // True when the server can deliver tiles: a template, and its key when it needs one.
    bool hasServerTiles() const;
    QUrl tileUrl(int x, int y, int zoom) const;
    // A folder name for the disk cache, distinct for every template the server may use.
    QString cacheName() const;
};

// The two map slots of the settings: each one names a tile server and may name an
// MBTiles file that comes before it.
enum class MapSlot { Topographic, Orthoimage };

namespace TileServers {

// The settings keys (section Map) that hold each slot's MBTiles file.
QString offlineFileKey(MapSlot slot);

// The 44 names in index order (the lists of the settings dialog show them).
QStringList names();
int count();

// The server as built into the program (no key, no override); an index outside
// 0..43 gives "None".
TileServer builtIn(int index);

// The server with the settings applied. Settings keys (section Map of the settings file):
//   "<Name>Url"          replaces the URL template of that server (e.g. "OSMUrl"), so a
//                        lab can point any index at its own tile server;
//   "<Name>Subdomains"   the hosts that {s} of such a template takes, comma separated
//                        (a, b, c when not given);
//   "<Name>Attribution"  replaces its attribution text;
//   the key setting named by keySetting ("HereApiKey", "MapBoxToken", "BingKey",
//   "ThunderforestApiKey") supplies the API key.
TileServer resolve(int index, const QMap<QString, QString>& settings);
// The same for the server of a map slot, with the slot's MBTiles file ("MBTilesTopo",
// "MBTilesOrto") in front of it: the file's name, attribution and zoom range lead the
// attribution line, or the reason the file cannot be used does.
TileServer resolve(int index, const QMap<QString, QString>& settings, MapSlot slot);

// The settings keys that can change a server: useful for reading them from a file.
QStringList settingKeys();

// "HIDROVAL/<version>", sent with every tile request as the tile services ask.
QByteArray userAgent();

} // namespace TileServers
