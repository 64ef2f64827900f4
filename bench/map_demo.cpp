// A small window with the map: station and sample markers, clusters, tiles from a tile
// server on loopback (generated tiles, nothing leaves the machine). For looking at the
// map under a virtual display:  map_demo [seconds]  (closes itself after that long).
#include "map/MapMarkers.h"
#include "tests/map/LoopbackTileServer.h"
#include "ui/map/MapWidget.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoopbackTileServer server;
    server.decorate = true;
    if (!server.start())
        return 1;
    QTemporaryDir cache;

    MapWidget map;
    map.setWindowTitle(QStringLiteral("HIDROVAL - mapa"));
    map.setTileSettings({{"ArcGisWorldTopoMapUrl", server.urlTemplate()},
                         {"ArcGisWorldTopoMapAttribution", "Teselas de prueba | Powered by Esri (servidor local)"}});
    map.setCacheFolder(cache.filePath(QStringLiteral("HIDROVAL.MapCache")));
    map.setTileServer(TileServerIndex::ArcGisWorldTopoMap);

    // Stations along a few valleys: dense groups cluster at this zoom, lone ones do not.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    QList<MarkerRow> rows;
    QRandomGenerator random(6);
    int id = 1;
    const struct {
        double latitude, longitude;
        int count;
        double spread;
    } groups[] = {{-0.2, -78.5, 25, 0.3}, {-1.6, -78.7, 8, 0.25}, {-2.9, -79.0, 3, 0.05}, {-1.0, -77.3, 1, 0}};
    for (const auto& g : groups)
        for (int i = 0; i < g.count; ++i, ++id)
            rows.append({id, QStringLiteral("Estación %1").arg(id), g.longitude + random.bounded(2 * g.spread + 1e-9) - g.spread,
                         g.latitude + random.bounded(2 * g.spread + 1e-9) - g.spread});
    rows.append({id, QStringLiteral("Río Pita"), -78.0, -0.9});
    rows.append({id + 1, QStringLiteral("Papallacta"), -78.1, -0.35});
    QVector<MapMarker> markers = BuildLayerMarkers(MarkerLayer::stations(), rows, folder);
    QVector<MapMarker> samples = BuildLayerMarkers(MarkerLayer::samples(), {{40, QStringLiteral("M-01"), -77.6, -1.9}}, folder);
    markers += samples;
    map.beginUpdate();
    map.setMarkers(markers);
    map.endUpdate();

    map.resize(1000, 700);
    map.setZoom(8);
    map.panTo(-1.2, -78.3);
    map.move(40, 40);
    map.show();

    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
