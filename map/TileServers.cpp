/*
 * Describes each built-in tile server by one row of a fixed table, looked up by its
 * TileServerIndex position. resolve() copies a row into a TileServer and applies the settings to
 * it: an API key, a replacement URL template with its own subdomains, and an attribution. A
 * template is accepted only when, with sample values in its place-holders, it parses as an http or
 * https address with a host. A second overload of resolve() adds an MBTiles file for a map slot,
 * which changes the server's zoom depth and its attribution. tileUrl fills one template per tile,
 * and cacheName keeps an overridden template's tiles apart on disk.
 */
#include "map/TileServers.h"

#include "map/MBTilesFile.h"
#include "map/WebMercator.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// One row per server; an empty string stands for "none", for a template, a subdomain list, an
// attribution or a key setting alike.
struct Entry {
    const char* name;
    const char* urlTemplate;
    const char* subdomains; // comma separated
    const char* attribution;
    // The deepest zoom the row offers; an accepted override replaces it with WebMercator::MaxZoom.
    int maxZoom;
    // The settings key whose trimmed value becomes apiKey; when it is empty, hasServerTiles needs
    // no key for the row.
    const char* keySetting;
};

const char* const OsmData = "© OpenStreetMap contributors";
const char* const EsriTopo = "Powered by Esri | Esri, HERE, Garmin, FAO, NOAA, USGS, © OpenStreetMap contributors, "
                             "and the GIS User Community";
const char* const EsriStreet = "Powered by Esri | Esri, HERE, Garmin, USGS, Intermap, INCREMENT P, NRCan, METI, "
                               "© OpenStreetMap contributors, and the GIS User Community";
const char* const EsriImagery = "Powered by Esri | Esri, Maxar, Earthstar Geographics, and the GIS User Community";
const char* const Bing = "© Microsoft Corporation";
const char* const Here = "© HERE";
const char* const MapBox = "© Mapbox © OpenStreetMap contributors";
// The subdomain list shared by many rows; tileUrl picks one entry of it per tile, from x + y.
const char* const HereHosts = "1,2,3,4";

// Adjacent string literals join at compile time, so each row's template is this base, its own
// middle part and its suffix as one string.
#define HERE_BASE "https://{s}.base.maps.ls.hereapi.com/maptile/2.1/"
#define HERE_AERIAL "https://{s}.aerial.maps.ls.hereapi.com/maptile/2.1/"
#define HERE_TRAFFIC "https://{s}.traffic.maps.ls.hereapi.com/maptile/2.1/"
// {z}, {x} and {y} are filled by tileUrl, and {key} by the percent-encoded apiKey.
#define HERE_TILE "/{z}/{x}/{y}/256/png8?apiKey={key}"
#define MAPBOX_STYLE "https://api.mapbox.com/styles/v1/mapbox/"
#define MAPBOX_TILE "/tiles/256/{z}/{x}/{y}?access_token={key}"
// These rows address tiles by {q}, the quad key, rather than by x and y.
#define BING "https://ecn.t{s}.tiles.virtualearth.net/tiles/"
// The rows built on this base put {y} before {x} in the path.
#define ESRI "https://server.arcgisonline.com/ArcGIS/rest/services/"

// Services that have closed (MapQuest open tiles, CloudMade, Mapzen, DigitalGlobe's public
// layers, Mapillary's raster tiles) or that use another projection (Yandex: ellipsoidal
// Mercator, whose tiles would not line up with the markers) keep their place without a
// template; a settings override can still give them one.
const Entry Entries[TileServerIndex::Count] = {
    {"None", "", "", "", 19, ""},
    {"OpenMapQuest", "", "", "", 19, ""},
    {"OpenMapQuestSat", "", "", "", 19, ""},
    {"CloudMade", "", "", "", 19, ""},
    {"OSM", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", "", OsmData, 19, ""},
    {"OpenCycleMap", "https://{s}.tile.thunderforest.com/cycle/{z}/{x}/{y}.png?apikey={key}", "a,b,c",
     "Maps © Thunderforest, Data © OpenStreetMap contributors", 22, "ThunderforestApiKey"},
    {"OPNV", "https://tileserver.memomaps.de/tilegen/{z}/{x}/{y}.png", "",
     "Map memomaps.de CC-BY-SA, map data © OpenStreetMap contributors", 18, ""},
    {"ArcGisWorldTopoMap", ESRI "World_Topo_Map/MapServer/tile/{z}/{y}/{x}", "", EsriTopo, 19, ""},
    {"ArcGisWorldStreetMap", ESRI "World_Street_Map/MapServer/tile/{z}/{y}/{x}", "", EsriStreet, 19, ""},
    {"ArcGisWorldImagery", ESRI "World_Imagery/MapServer/tile/{z}/{y}/{x}", "", EsriImagery, 19, ""},
    {"BingRoad", BING "r{q}?g=1&mkt=es-ES&shading=hill", "0,1,2,3", Bing, 19, "BingKey"},
    {"BingAerial", BING "a{q}?g=1", "0,1,2,3", Bing, 19, "BingKey"},
    {"BingAerialLabels", BING "h{q}?g=1&mkt=es-ES", "0,1,2,3", Bing, 19, "BingKey"},
    {"OwnerDraw", "", "", "", 19, ""},
    {"Custom", "", "", "", 19, ""},
    {"HereNormal", HERE_BASE "maptile/newest/normal.day" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereTerrain", HERE_AERIAL "maptile/newest/terrain.day" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereMobile", HERE_BASE "maptile/newest/normal.day.mobile" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereHiRes", HERE_BASE "maptile/newest/normal.day/{z}/{x}/{y}/512/png8?ppi=320&apiKey={key}", HereHosts, Here,
     20, "HereApiKey"},
    {"HereTransit", HERE_BASE "maptile/newest/normal.day.transit" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereTraffic", HERE_TRAFFIC "traffictile/newest/normal.day" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereFlow", HERE_TRAFFIC "flowtile/newest/normal.day" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereTruck", HERE_BASE "trucktile/newest/normal.day" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereTruckTransparent", HERE_BASE "truckonlytile/newest/normal.day" HERE_TILE, HereHosts, Here, 20,
     "HereApiKey"},
    {"HereHybrid", HERE_AERIAL "maptile/newest/hybrid.day" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereSatellite", HERE_AERIAL "maptile/newest/satellite.day" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereReducedNight", HERE_BASE "maptile/newest/reduced.night" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereNormalNight", HERE_BASE "maptile/newest/normal.night" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"HereXBNormalNight", HERE_BASE "xbasetile/newest/normal.night" HERE_TILE, HereHosts, Here, 20, "HereApiKey"},
    {"MapBoxSatellite", MAPBOX_STYLE "satellite-v9" MAPBOX_TILE, "", MapBox, 22, "MapBoxToken"},
    {"MapBoxStreets", MAPBOX_STYLE "streets-v12" MAPBOX_TILE, "", MapBox, 22, "MapBoxToken"},
    {"MapBoxStreetsSatellite", MAPBOX_STYLE "satellite-streets-v12" MAPBOX_TILE, "", MapBox, 22, "MapBoxToken"},
    {"MapBoxStreetsBasic", MAPBOX_STYLE "light-v11" MAPBOX_TILE, "", MapBox, 22, "MapBoxToken"},
    {"MapBoxOutdoors", MAPBOX_STYLE "outdoors-v12" MAPBOX_TILE, "", MapBox, 22, "MapBoxToken"},
    {"VectorMapZen", "", "", "", 19, ""},
    {"YandexNormal", "", "", "", 19, ""},
    {"YandexSatellite", "", "", "", 19, ""},
    {"YandexHybrid", "", "", "", 19, ""},
    {"YandexPeople", "", "", "", 19, ""},
    {"DigitalGlobeRecent", "", "", "", 19, ""},
    {"DigitalGlobeTerrain", "", "", "", 19, ""},
    {"OsmFr", "https://{s}.tile.openstreetmap.fr/osmfr/{z}/{x}/{y}.png", "a,b,c",
     "© OpenStreetMap France | © OpenStreetMap contributors", 20, ""},
    {"OpenTopoMap", "https://{s}.tile.opentopomap.org/{z}/{x}/{y}.png", "a,b,c",
     "Map data: © OpenStreetMap contributors, SRTM | Map style: © OpenTopoMap (CC-BY-SA)", 17, ""},
    {"Mappilary", "", "", "", 19, ""},
};

// A host name part that {s} may stand for: one DNS label, so that a subdomain from the
// settings file can never bring a port, a path, a user or another host into the address.
bool isDnsLabel(const QString& text)
{
    // The pattern is compiled once. It takes 1 to 63 letters, digits or hyphens, with a letter or
    // digit at each end: "a-1" matches, while "-a", "a.b" and "a:80" do not.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    return label.match(text).hasMatch();
}

// Tiles come only from web servers: a template of another scheme (file:, ftp:, data:)
// would let the settings file make the program read anything.
bool isWebAddress(const QUrl& url)
{
    // Both conditions must hold: a file: or data: address fails the scheme test, and an address
    // with no host fails the second test.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

// The template with sample values in its place-holders, as an address.
QUrl sampleAddress(const QString& urlTemplate)
{
    // The place-holders are replaced with plain letters because braces in the host would keep the
    // template from parsing as it stands.
    QString url = urlTemplate;
    for (const char* holder : {"{s}", "{z}", "{x}", "{y}", "{-y}", "{q}"})
        url.replace(QLatin1String(holder), QStringLiteral("a"));
    url.replace(QStringLiteral("{key}"), QStringLiteral("k"));
    // StrictMode rejects a malformed address instead of repairing it, so a broken template fails
    // the check in isWebAddress.
    return QUrl(url, QUrl::StrictMode);
}

} // namespace

bool TileServer::hasServerTiles() const
{
    // Rows without a template come here false unless a settings override gave them one.
    if (index == TileServerIndex::None || urlTemplate.isEmpty())
        return false;
    // A public service that needs a key sends nothing without one; a lab's own
    // template is used as given.
    return overridden || keySetting.isEmpty() || !apiKey.isEmpty();
}

QUrl TileServer::tileUrl(int x, int y, int zoom) const
{
    QString url = urlTemplate;
    if (!subdomains.isEmpty()) {
        // The same tile always comes from the same host, so caches along the way help.
        const QString& host = subdomains.at(qAbs(x + y) % subdomains.size());
        url.replace(QStringLiteral("{s}"), host);
    }
    // 2 to the power zoom rows. {-y} counts rows from the bottom: at zoom 3, y = 2 gives 8 - 1 - 2
    // = 5.
    const int rows = 1 << zoom;
    url.replace(QStringLiteral("{z}"), QString::number(zoom));
    url.replace(QStringLiteral("{x}"), QString::number(x));
    url.replace(QStringLiteral("{-y}"), QString::number(rows - 1 - y));
    url.replace(QStringLiteral("{y}"), QString::number(y));
    url.replace(QStringLiteral("{q}"), WebMercator::quadKey(x, y, zoom));
    // Percent-encoding keeps a key that contains & or / from adding query parameters or path parts
    // to the address.
    url.replace(QStringLiteral("{key}"), QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
    const QUrl address(url);
    // An empty QUrl means "nothing to fetch" to requestTile.
    return isWebAddress(address) ? address : QUrl();
}

QString TileServer::cacheName() const
{
    if (!overridden)
        return name;
    // An overridden server caches under its name plus the first 10 hex digits of the template's
    // SHA-1. Tiles from two different templates under one name therefore never share files.
    const QByteArray hash = QCryptographicHash::hash(urlTemplate.toUtf8(), QCryptographicHash::Sha1).toHex();
    return name + QLatin1Char('-') + QString::fromLatin1(hash.left(10));
}

namespace TileServers {

int count()
{
    return TileServerIndex::Count;
}

QStringList names()
{
    QStringList list;
    for (const Entry& entry : Entries)
        list << QString::fromLatin1(entry.name);
    return list;
}

TileServer builtIn(int index)
{
    // An out-of-range index gives the None row instead of reading outside the table.
    if (index < 0 || index >= TileServerIndex::Count)
        index = TileServerIndex::None;
    const Entry& entry = Entries[index];
    TileServer server;
    server.index = index;
    server.name = QString::fromLatin1(entry.name);
    server.urlTemplate = QString::fromUtf8(entry.urlTemplate);
    const QString subdomains = QString::fromLatin1(entry.subdomains);
    // An empty string leaves the list empty, so tileUrl skips the host choice and leaves {s}
    // untouched.
    if (!subdomains.isEmpty())
        server.subdomains = subdomains.split(QLatin1Char(','));
    server.attribution = QString::fromUtf8(entry.attribution);
    server.maxZoom = entry.maxZoom;
    server.keySetting = QString::fromLatin1(entry.keySetting);
    return server;
}

TileServer resolve(int index, const QMap<QString, QString>& settings)
{
    TileServer server = builtIn(index);
    // The None row takes no key, template or attribution from the settings.
    if (server.index == TileServerIndex::None)
        return server;
    if (!server.keySetting.isEmpty())
        server.apiKey = settings.value(server.keySetting).trimmed();
    // Per-server settings are named after the server, so OSM reads "OSMUrl", "OSMSubdomains" and
    // "OSMAttribution".
    const QString custom = settings.value(server.name + QStringLiteral("Url")).trimmed();
    // A template that is no http or https address is ignored: the server keeps its own.
    if (!custom.isEmpty() && isWebAddress(sampleAddress(custom))) {
        server.urlTemplate = custom;
        server.overridden = true;
        QStringList hosts;
        // A missing setting splits into one empty part, which the label test rejects. "a, b ,c:80"
        // keeps a and b.
        for (const QString& host : settings.value(server.name + QStringLiteral("Subdomains")).split(QLatin1Char(','))) {
            if (isDnsLabel(host.trimmed()))
                hosts << host.trimmed();
        }
        // The default hosts a, b and c give a custom template that uses {s} a host even when no
        // usable subdomains were set.
        server.subdomains = hosts.isEmpty() ? QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                                            : hosts;
        // A lab's own server has no attribution of ours; it can give its own.
        server.attribution.clear();
        // The table's depth does not apply to someone else's server, so the deepest Web Mercator
        // zoom is allowed.
        server.maxZoom = WebMercator::MaxZoom;
    }
    // An attribution from the settings applies whether or not the template was overridden.
    const QString attribution = settings.value(server.name + QStringLiteral("Attribution"));
    if (!attribution.isEmpty())
        server.attribution = attribution;
    return server;
}

QString offlineFileKey(MapSlot slot)
{
    // Every slot other than Orthoimage reads the topographic key.
    return slot == MapSlot::Orthoimage ? QStringLiteral("MBTilesOrto") : QStringLiteral("MBTilesTopo");
}

TileServer resolve(int index, const QMap<QString, QString>& settings, MapSlot slot)
{
    TileServer server = resolve(index, settings);
    const QString path = settings.value(offlineFileKey(slot)).trimmed();
    if (path.isEmpty())
        return server;
    // The file is opened here only to read its label, its deepest zoom or its problem; only its
    // path is kept in the server.
    const MBTilesFile file(path);
    // The server's own credit is kept only when its tiles will actually be fetched.
    const QString serverCredit = server.hasServerTiles() ? server.attribution : QString();
    QString lead;
    if (file.isOpen()) {
        server.offlineFile = path;
        lead = file.label();
        // Deeper than the file goes the server's tiles take over; without a server the
        // file's deepest tiles are enlarged.
        server.maxZoom = server.hasServerTiles() ? qMax(server.maxZoom, file.maxZoom()) : file.maxZoom();
    } else {
        // The problem is kept for display and also leads the attribution, in place of the file's
        // label.
        server.offlineProblem = file.problem();
        lead = file.problem();
    }
    // The file's label or problem comes first, followed by " | " and the server's credit when
    // there is one.
    server.attribution = serverCredit.isEmpty() ? lead : lead + QStringLiteral(" | ") + serverCredit;
    return server;
}

QStringList settingKeys()
{
    // The list holds both MBTiles keys, three keys per row, and each key setting once, even though
    // several rows share one setting.
    QStringList keys{offlineFileKey(MapSlot::Topographic), offlineFileKey(MapSlot::Orthoimage)};
    for (const Entry& entry : Entries) {
        const QString name = QString::fromLatin1(entry.name);
        keys << name + QStringLiteral("Url") << name + QStringLiteral("Subdomains")
             << name + QStringLiteral("Attribution");
        const QString key = QString::fromLatin1(entry.keySetting);
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    }
    return keys;
}

QByteArray userAgent()
{
    // The version macro is joined to the literal at compile time; TileFetcher sends this value as
    // every request's User-Agent header.
    return QByteArrayLiteral("HIDROVAL/" HIDROVAL_MAP_VERSION);
}

} // namespace TileServers
