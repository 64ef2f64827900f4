// hidroval-cli station-maps DATABASE [--station ID ...] [--settings FILE]: draws and
// stores the three map pictures of the given stations (all of them when none is given),
// as "Generar mapas" does for one, from the tile cache and the network, without windows.
// Everything happens in one transaction: on any failure nothing is written. A picture
// never gets worse: one drawn from fewer tiles than the stored one is not stored, and
// each station whose tiles did not all come is named with what was kept. The exit code
// is 1 when not one tile could be had for any station asked for.
#include "cli/CliCommands.h"

#include "map/MBTilesFile.h"
#include "map/StationPictures.h"
#include "map/TileSettingsFile.h"
#include "map/TileFetcher.h"
#include "map/TileServers.h"
#include "rules/StationMaps.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "store/StationRecords.h"
#include "store/Database.h"
#include "store/StationStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

// The map of a program without windows: nothing to shrink, nothing to give back.
class NoMapScreen : public StationMapsScreen {
public:
    explicit NoMapScreen(std::function<void()> pictureDone) : done(std::move(pictureDone)) {}
    MapState mapState() const override { return {}; }
    void setMapState(const MapState&) override {}
    void beginStationMaps() override {}
    void showStationMap(int, int, const QImage&) override { done(); }
    void endStationMaps() override {}

private:
    std::function<void()> done;
};

} // namespace

int RunStationMaps(CliContext& c)
{
    if (c.args.isEmpty())
        throw CliError(QStringLiteral("falta la base de datos"), ExitUsage);
    const QString path = c.args.at(0);
    QList<int> ids;
    QString settingsFile;
    for (int i = 1; i < c.args.size(); ++i) {
        const QString& option = c.args.at(i);
        if ((option != QLatin1String("--station") && option != QLatin1String("--settings")) || i + 1 >= c.args.size())
            throw CliError(QStringLiteral("argumento no reconocido: \"%1\"").arg(option), ExitUsage);
        const QString value = c.args.at(++i);
        if (option == QLatin1String("--settings")) {
            settingsFile = value;
            continue;
        }
        bool ok = false;
        ids << value.toInt(&ok);
        if (!ok)
            throw CliError(QStringLiteral("identificador de estación no válido: \"%1\"").arg(value), ExitUsage);
    }
    const std::unique_ptr<Database> db = OpenHidrovalDatabase(path);

    // The cartographies and tile servers of the program's own settings file (HIDROVAL.INI
    // beside it, or in the user's folders for an installed copy), not this command's.
    const AppPaths self = AppPaths::current();
    const AppPaths program = AppPaths::locate(self.executableDir() + QStringLiteral("HIDROVAL"), AppPaths::currentUserFolders());
    if (settingsFile.isEmpty())
        settingsFile = SettingsFilePath(program);
    const AppSettings settings = ReadSettings(settingsFile, program);

    if (ids.isEmpty()) {
        for (const Station& station : StationStore(*db).all())
            ids << station.id;
    }
    StationRecords stations(*db);
    stations.open();
    for (int id : std::as_const(ids))
        if (!stations.moveToId(id))
            throw CliError(QStringLiteral("no existe la estación %1").arg(id));

    TileFetcher fetcher;
    fetcher.setCacheFolder(WithTrailingDelimiter(QDir::tempPath()) + QStringLiteral("HIDROVAL.MapCache"));
    const QMap<QString, QString> tileSettings = ReadTileSettings(settingsFile);
    // An MBTiles file that cannot serve is said once; the pictures then come from the
    // cache and the servers.
    for (MapSlot slot : {MapSlot::Topographic, MapSlot::Orthoimage}) {
        const QString file = tileSettings.value(TileServers::offlineFileKey(slot));
        if (file.isEmpty())
            continue;
        const MBTilesFile offline(file);
        if (!offline.isOpen())
            c.err << "Aviso: " << offline.problem() << '\n';
    }
    OffscreenMapPainter painter(&fetcher, tileSettings);

    // On a terminal one line rewritten in place; otherwise a line per station.
    const bool terminal = isatty(fileno(stderr));
    const int total = int(ids.size());
    int station = 0, pictures = 0, stored = 0;
    bool anyTile = false;
    QStringList notices;
    NoMapScreen screen([&] {
        ++pictures;
        if (terminal || pictures % 3 == 0) {
            c.err << (terminal ? "\r" : "") << "Mapas: estación " << station << " de " << total << ", "
                  << pictures << " mapas" << (terminal ? "" : "\n");
            c.err.flush();
        }
    });
    // The map's state file of a run without windows goes with the run.
    QTemporaryDir stateDir;
    StationMapsContext context{stations, settings, screen, painter, stateDir.filePath(QStringLiteral("HIDROVAL.MapStat.txt")),
                               AppPaths::current().executableDir()};

    QElapsedTimer clock;
    clock.start();
    try {
        Transaction transaction(*db);
        for (int id : std::as_const(ids)) {
            ++station;
            stations.moveToId(id);
            const StationMapsOutcome outcome = GenerateStationMaps(context);
            stored += outcome.count(PictureFate::Stored);
            anyTile = anyTile || !outcome.drewNothing();
            const QString notice = StationMapsNotice(outcome);
            if (!notice.isEmpty())
                notices << QStringLiteral("Estación %1: %2").arg(id).arg(notice);
        }
        transaction.commit();
    } catch (const StationMapsError& e) {
        throw CliError(e.text + QStringLiteral("; no se ha guardado nada."));
    } catch (const DatabaseError& e) {
        throw CliError(QStringLiteral("error de la base de datos: %1; no se ha guardado nada.").arg(e.message()));
    }
    if (terminal)
        c.err << '\n';
    for (const QString& notice : std::as_const(notices))
        c.out << notice << '\n';
    c.out << "Estaciones: " << total << '\n';
    c.out << "Mapas guardados: " << stored << '\n';
    c.out << "Tiempo: " << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s\n";
    if (!anyTile && total > 0)
        throw CliError(QStringLiteral("no se ha obtenido ninguna tesela; no se ha podido dibujar ningún mapa."));
    return ExitOk;
}
