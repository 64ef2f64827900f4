// Tile addresses built from servers that the settings file may redefine: URL template,
// subdomains, attribution and API keys.
#include "fuzz/FuzzSupport.h"

#include "map/TileServers.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 4 || size > 4096)
        return 0;
    const int index = data[0] % (TileServerIndex::Count + 4) - 2; // a few outside the list too
    const int zoom = data[1] % 24;
    const int x = data[2] << 8 | data[3];
    const int y = data[3] << 8 | data[2];
    // The rest: template, subdomains, attribution and key, one per line.
    const QStringList parts = FuzzText(data + 4, size - 4).split(QLatin1Char('\n'));
    const TileServer base = TileServers::builtIn(index);
    QMap<QString, QString> settings;
    const QString name = base.name.isEmpty() ? QStringLiteral("OSM") : base.name;
    settings.insert(name + QStringLiteral("Url"), parts.value(0));
    if (parts.size() > 1)
        settings.insert(name + QStringLiteral("Subdomains"), parts.value(1));
    if (parts.size() > 2)
        settings.insert(name + QStringLiteral("Attribution"), parts.value(2));
    if (parts.size() > 3 && !base.keySetting.isEmpty())
        settings.insert(base.keySetting, parts.value(3));

    const TileServer server = TileServers::resolve(index, settings);
    if (server.hasTiles()) {
        // Whatever the settings say, a tile address is empty or a web address whose host
        // is the template's, with {s} as one label of it.
        const QUrl url = server.tileUrl(x, y, zoom);
        if (!url.isEmpty()) {
            FUZZ_EXPECT(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"), url.toString());
            for (const QString& sub : server.subdomains)
                FUZZ_EXPECT(!sub.contains(QLatin1Char('.')) && !sub.contains(QLatin1Char(':'))
                                && !sub.contains(QLatin1Char('/')) && !sub.contains(QLatin1Char('@')),
                            sub);
        }
    }
    (void)server.cacheName();
    return 0;
}
