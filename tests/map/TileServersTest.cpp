/*
 * Tests for TileServers: a fixed table of 44 built-in tile services looked up by index, and
 * resolve, which joins a built-in entry with a map of settings values (URL template, subdomains,
 * attribution, keys) into a TileServer. Each test resolves an index against its own settings map
 * and checks hasTiles, tileUrl, attribution, cacheName and the overridden flag. tileUrl takes its
 * arguments as (x, y, z), whatever order the template puts them in. The tests share no state.
 */
#include "map/TileServers.h"

#include <gtest/gtest.h>

TEST(TileServersTest, FortyFourServersInTheOrderTheSettingsStore)
{
    const QStringList names = TileServers::names();
    ASSERT_EQ(names.size(), 44);
    ASSERT_EQ(TileServers::count(), 44);
    // These pairs spot-check positions across the table; the indices between them are checked here
    // only by the count and the uniqueness test.
    const std::pair<int, const char*> fixed[] = {
        {0, "None"},          {1, "OpenMapQuest"},     {4, "OSM"},         {7, "ArcGisWorldTopoMap"},
        {8, "ArcGisWorldStreetMap"}, {9, "ArcGisWorldImagery"}, {10, "BingRoad"}, {13, "OwnerDraw"},
        {14, "Custom"},       {15, "HereNormal"},      {28, "HereXBNormalNight"}, {29, "MapBoxSatellite"},
        {34, "VectorMapZen"}, {35, "YandexNormal"},    {39, "DigitalGlobeRecent"}, {41, "OsmFr"},
        {42, "OpenTopoMap"},  {43, "Mappilary"},
    };
    for (const auto& [index, name] : fixed) {
        EXPECT_EQ(names.at(index), QString::fromLatin1(name));
        EXPECT_EQ(TileServers::builtIn(index).index, index);
        EXPECT_EQ(TileServers::builtIn(index).name, QString::fromLatin1(name));
    }
    QStringList unique = names;
    // removeDuplicates returns how many entries it dropped, so zero means all 44 names are
    // distinct.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST(TileServersTest, PublicServicesBuildTheirTileAddresses)
{
    const QMap<QString, QString> none;
    struct Case {
        int index;
        int x, y, z;
        const char* url;
    };
    // Each case lists x, y, z in tileUrl's argument order; for OSM, x=5, y=8, z=4 gives the path
    // 4/5/8.png.
    const Case cases[] = {
        {TileServerIndex::OSM, 5, 8, 4, "https://tile.openstreetmap.org/4/5/8.png"},
        // ArcGIS names the row before the column.
        {TileServerIndex::ArcGisWorldTopoMap, 5, 8, 4,
         "https://server.arcgisonline.com/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/4/8/5"},
        {TileServerIndex::ArcGisWorldImagery, 1, 2, 3,
         "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/3/2/1"},
        {TileServerIndex::OpenTopoMap, 1, 1, 2, "https://c.tile.opentopomap.org/2/1/1.png"},
        {TileServerIndex::OsmFr, 0, 1, 1, "https://b.tile.openstreetmap.fr/osmfr/1/0/1.png"},
    };
    for (const Case& c : cases) {
        const TileServer server = TileServers::resolve(c.index, none);
        SCOPED_TRACE(server.name.toStdString());
        EXPECT_TRUE(server.hasTiles());
        EXPECT_EQ(server.tileUrl(c.x, c.y, c.z).toString(), QString::fromLatin1(c.url));
        EXPECT_FALSE(server.attribution.isEmpty());
    }
    EXPECT_TRUE(TileServers::resolve(TileServerIndex::ArcGisWorldImagery, none).attribution.contains("Esri"));
    EXPECT_TRUE(TileServers::resolve(TileServerIndex::OSM, none).attribution.contains("OpenStreetMap contributors"));
}

TEST(TileServersTest, EveryServerWithTilesNamesItsSource)
{
    // Dummy keys let the keyed services report tiles too; without them, those services would be
    // skipped by the hasTiles check below.
    QMap<QString, QString> keys{{"HereApiKey", "k"}, {"MapBoxToken", "k"}, {"BingKey", "k"},
                                {"ThunderforestApiKey", "k"}};
    // Runs over every index, None included; services with no tiles are left out of the checks.
    for (int index = 0; index < TileServers::count(); ++index) {
        const TileServer server = TileServers::resolve(index, keys);
        if (server.hasTiles()) {
            EXPECT_FALSE(server.attribution.isEmpty()) << server.name.toStdString();
            EXPECT_TRUE(server.tileUrl(0, 0, 1).scheme() == QLatin1String("https")) << server.name.toStdString();
        }
    }
}

TEST(TileServersTest, KeyedServicesNeedTheirKeyFromTheSettings)
{
    const TileServer without = TileServers::resolve(TileServerIndex::HereSatellite, {});
    EXPECT_FALSE(without.hasTiles());
    // The key holds a space and an ampersand; fully encoded they must come out as %20 and %26, so
    // the key stays one query value rather than starting a second parameter.
    const TileServer with = TileServers::resolve(TileServerIndex::HereSatellite, {{"HereApiKey", "a b&c"}});
    EXPECT_TRUE(with.hasTiles());
    const QString url = with.tileUrl(3, 2, 4).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(url.contains("satellite.day/4/3/2/256")) << url.toStdString();
    EXPECT_TRUE(url.endsWith("apiKey=a%20b%26c")) << url.toStdString();

    const TileServer bing = TileServers::resolve(TileServerIndex::BingAerial, {{"BingKey", "x"}});
    // A quadkey of depth z: at each level, from bit z-1 down to bit 0, the digit is x's bit plus
    // twice y's bit; x=3 (011) and y=5 (101) give 2, 1, 3, hence a213.
    EXPECT_TRUE(bing.tileUrl(3, 5, 3).toString().contains("/tiles/a213?")) << bing.tileUrl(3, 5, 3).toString().toStdString();
    const TileServer mapbox = TileServers::resolve(TileServerIndex::MapBoxOutdoors, {{"MapBoxToken", "pk.1"}});
    // The template puts z before x and y, so tileUrl(1, 2, 3) ends in 3/1/2.
    EXPECT_TRUE(mapbox.tileUrl(1, 2, 3).toString().endsWith("outdoors-v12/tiles/256/3/1/2?access_token=pk.1"));
}

TEST(TileServersTest, SettingsCanPointAnyServerAtAnotherTemplate)
{
    const QMap<QString, QString> settings{
        {"ArcGisWorldTopoMapUrl", "http://tiles.lab.example/topo/{z}/{x}/{-y}.png"},
        {"YandexNormalUrl", "http://{s}.lab.example/{q}.png"},
        {"YandexNormalSubdomains", "t1,t2"},
        {"YandexNormalAttribution", "Laboratorio"},
        {"NoneUrl", "http://lab.example/{z}/{x}/{y}.png"},
    };
    const TileServer topo = TileServers::resolve(TileServerIndex::ArcGisWorldTopoMap, settings);
    EXPECT_TRUE(topo.overridden);
    // {-y} counts rows from the bottom: 2^z - 1 - y = 4 - 1 - 1 = 2 at z=2, so the path is
    // 2/2/2.png.
    EXPECT_EQ(topo.tileUrl(2, 1, 2).toString(), QStringLiteral("http://tiles.lab.example/topo/2/2/2.png"));
    // The fetcher files tiles under cacheName, so a different name keeps tiles of the replaced
    // template apart from the built-in one's on disk.
    EXPECT_NE(topo.cacheName(), TileServers::builtIn(TileServerIndex::ArcGisWorldTopoMap).cacheName());
    EXPECT_EQ(TileServers::builtIn(TileServerIndex::ArcGisWorldTopoMap).cacheName(), "ArcGisWorldTopoMap");

    // A service without a public template gets one from the settings.
    EXPECT_FALSE(TileServers::resolve(TileServerIndex::YandexNormal, {}).hasTiles());
    const TileServer yandex = TileServers::resolve(TileServerIndex::YandexNormal, settings);
    EXPECT_TRUE(yandex.hasTiles());
    // {q} is the same quadkey as Bing's, 213 for x=3, y=5, z=3, and {s} takes a name from the
    // subdomains setting.
    EXPECT_EQ(yandex.tileUrl(3, 5, 3).toString(), QStringLiteral("http://t1.lab.example/213.png"));
    EXPECT_EQ(yandex.attribution, "Laboratorio");

    // "None" draws nothing, whatever the settings say; so does an index out of range.
    EXPECT_FALSE(TileServers::resolve(TileServerIndex::None, settings).hasTiles());
    // 44 is one past the last index.
    EXPECT_FALSE(TileServers::resolve(44, settings).hasTiles());
    EXPECT_FALSE(TileServers::resolve(-1, settings).hasTiles());
}

TEST(TileServersTest, RequestsNameTheProgram)
{
    EXPECT_TRUE(TileServers::userAgent().startsWith("HIDROVAL/1."));
    EXPECT_TRUE(TileServers::settingKeys().contains("OSMUrl"));
    EXPECT_TRUE(TileServers::settingKeys().contains("HereApiKey"));
}

// What the settings file can say is bounded: tiles come only from http or https
// addresses, and a subdomain is one label of a host name, never a port, a path or
// another host.
TEST(TileServersTest, SettingsCannotTurnTileAddressesIntoOtherPlaces)
{
    const TileServer osm = TileServers::builtIn(TileServerIndex::OSM);
    // Each of these is either not http or https, or has no host; resolve drops it, keeping the
    // built-in template and leaving overridden false.
    for (const char* hostile : {"file:///etc/{z}/{x}/{y}", "ftp://lab.example/{z}/{x}/{y}.png", "data:text/plain,{z}",
                                "qrc:/icons/{z}.png", "/tmp/tiles/{z}/{x}/{y}.png", "http:///{z}/{x}/{y}"}) {
        SCOPED_TRACE(hostile);
        const TileServer s = TileServers::resolve(TileServerIndex::OSM, {{"OSMUrl", hostile}});
        EXPECT_FALSE(s.overridden);
        EXPECT_EQ(s.urlTemplate, osm.urlTemplate);
        EXPECT_EQ(s.tileUrl(1, 2, 3).scheme(), QStringLiteral("https"));
    }

    const TileServer lab = TileServers::resolve(
        TileServerIndex::OSM, {{"OSMUrl", "https://{s}.tiles.lab.example/{z}/{x}/{y}.png"},
                               {"OSMSubdomains", "t1, evil.example:8080/x#, b@evil.example,x/../y,ok-2,-bad,"}});
    // Blanks around entries are trimmed; dots, ports, paths, an @ sign, a leading hyphen and an
    // empty entry are each rejected, which leaves only t1 and ok-2.
    EXPECT_EQ(lab.subdomains, (QStringList{"t1", "ok-2"}));
    // Four columns walk through the subdomains; whichever one is chosen, the host must still end
    // in the template's own host and carry no port.
    for (int x = 0; x < 4; ++x) {
        const QUrl url = lab.tileUrl(x, 0, 2);
        EXPECT_TRUE(url.host().endsWith(".tiles.lab.example")) << url.toString().toStdString();
        EXPECT_EQ(url.port(), -1);
        EXPECT_EQ(url.path(), QStringLiteral("/2/%1/0.png").arg(x));
    }
    // Nothing usable among the subdomains given: the usual a, b and c.
    EXPECT_EQ(TileServers::resolve(TileServerIndex::OSM, {{"OSMUrl", "http://{s}.lab.example/{z}/{x}/{y}.png"},
                                                          {"OSMSubdomains", "a.b,c:1"}})
                  .subdomains,
              (QStringList{"a", "b", "c"}));
}
