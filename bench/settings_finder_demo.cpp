// A stand-in for the main window, for looking at the settings dialog and the station
// finder under a virtual display: a map with tiles from a loopback server (nothing leaves
// the machine), a station drop-down, and a temporary database with a few stations.
//   settings_finder_demo settings [seconds]   the settings dialog over the map; after one
//                                             second the satellite list previews OpenTopoMap
//   settings_finder_demo finder [seconds]     the finder under the drop-down, "negro" typed
//   settings_finder_demo connection [seconds] the settings dialog with its connection string
//                                             dialog open and the file tried
// Both close themselves after that many seconds (default 6).
#include "map/TileServers.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"
#include "tests/map/LoopbackTileServer.h"
#include "ui/finder/StationFinderDialog.h"
#include "ui/map/MapWidget.h"
#include "ui/settings/SettingsDialog.h"

#include <QSqlQuery>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Default locale for everything the dialogs format, whatever the system locale is.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("settings");
    // A non-numeric second argument gives 0 from toInt, so the closing timer below fires at once.
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 6;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("HIDROVAL.sqlite"));
    // A fresh starter database inside the temporary directory, removed with it when main returns.
    CreateStarterDatabase(file);
    Database db(QStringLiteral("demo"));
    db.openFile(file);
    // The starter's own stations are cleared so only the eight below exist for the finder to
    // filter.
    db.exec(QStringLiteral("DELETE FROM Tbl_Estaciones"));
    const struct {
        int id;
        const char *codigo, *nombre, *cuenca, *tipo, *rio, *notas;
    } stations[] = {
        {1, "RN-01", "Río Negro alto", "Napo", "B", "Río Negro", ""},
        {2, "PA-02", "Papallacta", "Quijos", "P", "Papallacta", "Aguas abajo de la laguna"},
        {3, "LL-03", "Laguna Llaviucu", "Paute", "P", "Tomebamba", ""},
        {4, "CH-04", "Chalpi Grande", "Quijos", "P", "Chalpi", "Sustrato de piedra negra"},
        {5, "QN-05", "Quebrada Negro Yacu", "Pastaza", "B", "Negro Yacu", ""},
        {6, "MA-06", "Mazar", "Paute", "B", "Mazar", "Cerca del embalse"},
        {7, "CU-07", "Cuyuja", "Quijos", "B", "Quijos", ""},
        {8, "TO-08", "Toreadora", "Paute", "P", "Quinuas", "Páramo de almohadillas, suelo negro"},
    };
    // Each station is inserted with its explicit ID and coordinates derived from it: id 3 gives
    // CoordX -78.3 and CoordY -0.9.
    for (const auto& s : stations)
        db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, Cuenca, TipoFormVegetal, Rio, Observaciones, "
                               "CoordX, CoordY) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                {s.id, QString::fromUtf8(s.codigo), QString::fromUtf8(s.nombre), QStringLiteral("Ecuador"),
                 QString::fromUtf8(s.cuenca), QString::fromUtf8(s.tipo), QString::fromUtf8(s.rio), QString::fromUtf8(s.notas),
                 -78.0 - s.id * 0.1, -0.3 - s.id * 0.2});

    LoopbackTileServer server;
    server.decorate = true;
    // Without the loopback server no tile can load, so the demo exits with 1.
    if (!server.start())
        return 1;

    QWidget main;
    main.setWindowTitle(QStringLiteral("HIDROVAL"));
    auto* layout = new QVBoxLayout(&main);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Estación:"), &main));
    auto* dropDown = new QComboBox(&main);
    dropDown->setObjectName(QStringLiteral("DBLookupComboBox2"));
    dropDown->addItem(QStringLiteral("Papallacta"));
    dropDown->setMinimumWidth(300);
    row->addWidget(dropDown);
    row->addStretch(1);
    layout->addLayout(row);
    auto* map = new MapWidget(&main);
    QMap<QString, QString> tiles;
    // Every tile server's URL setting points at the loopback server, so whichever server the
    // settings dialog selects or previews still loads local tiles.
    for (const QString& name : TileServers::names())
        tiles.insert(name + QStringLiteral("Url"), server.urlTemplate());
    map->setTileSettings(tiles);
    map->setCacheFolder(dir.filePath(QStringLiteral("HIDROVAL.MapCache")));
    map->setTileServer(TileServerIndex::ArcGisWorldTopoMap);
    layout->addWidget(map, 1);
    main.setGeometry(20, 20, 1300, 720);
    map->setZoom(7);
    map->panTo(-1.0, -78.4);
    main.show();

    // Both dialogs are parented to the main window; which one is shown depends on the mode.
    SettingsDialog settings(&main);
    StationFinderDialog finder(&main);
    AppSettings values;
    values.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file);
    // The chained assignment sets all four flags to 1.
    values.AlwaysRecalc = values.AutoEdit = values.CompactDB = values.ShowInitialMsg = 1;
    values.MapServerTopo = TileServerIndex::ArcGisWorldTopoMap;
    values.MapServerOrto = TileServerIndex::ArcGisWorldImagery;

    // The closing timer shuts whatever is open: a ConnectionStringDialog, if it is the active
    // modal widget, then both dialogs, then the event loop.
    QTimer::singleShot(seconds * 1000, &app, [&] {
        if (auto* d = qobject_cast<ConnectionStringDialog*>(QApplication::activeModalWidget()))
            d->reject();
        settings.reject();
        finder.reject();
        app.quit();
    });
    // Runs 300 ms after the event loop starts, with the main window already shown. Any mode other
    // than "finder" or "connection" takes the settings path with the preview.
    QTimer::singleShot(300, &main, [&] {
        if (mode == QLatin1String("finder")) {
            // The opacity object lives until the lambda returns, so the main window stays at the
            // finder's opacity throughout chooseStation.
            ScopedWindowOpacity dim(&main, StationFinderDialog::MainWindowOpacity);
            finder.filterEdit()->setText(QStringLiteral("negro"));
            // The focus change is queued to the event loop instead of being made now, so it runs
            // once chooseStation is under way.
            QTimer::singleShot(0, &finder, [&] { finder.filterEdit()->setFocus(); });
            finder.chooseStation(db, dropDown);
        } else {
            settings.setMap(map);
            settings.setMapCacheFolder(map->cacheFolder());
            if (mode == QLatin1String("connection")) {
                // The inner 300 ms timer is armed before onConnectionStringClicked is called. When
                // it fires, it runs testConnection on whatever ConnectionStringDialog is then the
                // active modal widget.
                QTimer::singleShot(500, &settings, [&] {
                    QTimer::singleShot(300, &settings, [] {
                        if (auto* d = qobject_cast<ConnectionStringDialog*>(QApplication::activeModalWidget()))
                            d->testConnection();
                    });
                    settings.onConnectionStringClicked();
                });
            } else {
                QTimer::singleShot(1000, &settings, [&] {
                    // Looked up by object name. Selecting the OpenTopoMap entry after one second
                    // shows the satellite list's preview.
                    settings.findChild<QComboBox*>(QStringLiteral("ComboBoxMapOrto"))->setCurrentIndex(TileServerIndex::OpenTopoMap);
                });
            }
            // Called last in the lambda, after every timer for this mode is armed.
            settings.editSettings(values, 0);
        }
    });
    return app.exec();
}
