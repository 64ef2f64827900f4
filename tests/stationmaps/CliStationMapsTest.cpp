#include "map/StationPictures.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"
#include "tests/map/LoopbackTileServer.h"
#include "tests/support/MBTilesTestFile.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

// Runs hidroval-cli with its own temporary folder (and so its own tile cache), while
// this process's event loop keeps the loopback tile server answering.
CliRun RunStationMapsCli(const QString& tempFolder, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tempFolder);
    p.setProcessEnvironment(env);
    p.start(QDir(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR")).filePath("hidroval-cli"),
            QStringList{"station-maps"} + args);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A starter database in the folder with the stations given as SQL values of
// (ID, Codigo, Nombre, CoordX, CoordY).
QString DatabaseWithStations(const QTemporaryDir& dir, const QString& values)
{
    const QString database = dir.filePath("HIDROVAL.sqlite");
    CreateStarterDatabase(database);
    Database db(QStringLiteral("seed"));
    db.openFile(database);
    db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, CoordY) VALUES ") + values);
    return database;
}

void WriteSettings(const QString& path, const QString& text)
{
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(text.toUtf8());
}

// The settings that take both cartographies from the tile address given.
QString TilesFrom(const QString& urlTemplate)
{
    return QStringLiteral("[Map]\nArcGisWorldTopoMapUrl=%1\nArcGisWorldImageryUrl=%1\n").arg(urlTemplate);
}

QImage Stored(const QString& database, int id, const char* field)
{
    Database db(QStringLiteral("check-") + QUuid::createUuid().toString());
    db.openFile(database);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Tbl_Estaciones WHERE ID = ?").arg(QLatin1String(field)), {id});
    q.next();
    return DecodeStationPicture(q.value(0).toByteArray());
}

} // namespace

TEST(CliStationMaps, StoresThePicturesOfTheGivenStationsInOneTransaction)
{
    QTemporaryDir dir;
    LoopbackTileServer server;
    ASSERT_TRUE(server.start());
    const QString database = DatabaseWithStations(
        dir, "(1, 'E1', 'Uno', -60.2, -13.75), (2, 'E2', 'Dos', -78.5, -0.2), (3, 'E3', 'Tres', -70, -15)");
    const QString settings = dir.filePath("HIDROVAL.INI");
    WriteSettings(settings, TilesFrom(server.urlTemplate()));

    // A station that does not exist writes nothing.
    CliRun run = RunStationMapsCli(dir.path(), {database, "--station", "1", "--station", "9", "--settings", settings});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("no existe la estación 9")) << run.err.toStdString();
    EXPECT_TRUE(Stored(database, 1, "ImgMapaSituacion").isNull());

    run = RunStationMapsCli(dir.path(), {database, "--station", "1", "--station", "2", "--settings", settings});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Mapas guardados: 6")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("Mapas: estación 2 de 2")) << run.err.toStdString();
    const QImage site = Stored(database, 2, "ImgMapaEmplazamiento");
    ASSERT_EQ(site.size(), QSize(250, 250));
    const QPoint tile = WebMercator::tileAt(-0.2, -78.5, 10);
    EXPECT_EQ(site.pixelColor(125, 130).rgb(), LoopbackTileServer::colourOf(10, tile.x(), tile.y()).rgb());
    EXPECT_TRUE(Stored(database, 3, "ImgMapaSituacion").isNull()) << "not asked for";

    // Without a station every one is drawn; with the server gone the tiles come from the
    // cache. The station never drawn before finds only its situation map's tiles there
    // (those of the first station): that picture is stored, the site maps are not.
    server.stop();
    run = RunStationMapsCli(dir.path(), {database, "--settings", settings});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Estaciones: 3")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Mapas guardados: 7")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Estación 3: Faltan 8 de 12 teselas\n")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("Estación 1:")) << run.out.toStdString();
    EXPECT_EQ(Stored(database, 2, "ImgMapaEmplazamiento").pixelColor(125, 130).rgb(),
              LoopbackTileServer::colourOf(10, tile.x(), tile.y()).rgb());
    EXPECT_EQ(Stored(database, 3, "ImgMapaSituacion").size(), QSize(250, 250));
    EXPECT_TRUE(Stored(database, 3, "ImgMapaEmplazamiento").isNull());
    EXPECT_TRUE(Stored(database, 3, "ImgOrtoEmplazamiento").isNull());
}

TEST(CliStationMaps, WithoutNetworkAndCacheThePicturesStayAndTheExitCodeSaysNothingWasDrawn)
{
    QTemporaryDir dir;
    LoopbackTileServer server;
    ASSERT_TRUE(server.start());
    const QString database = DatabaseWithStations(dir, "(1, 'E1', 'Uno', -60.2, -13.75), (2, 'E2', 'Dos', -78.5, -0.2)");
    const QString settings = dir.filePath("HIDROVAL.INI");
    WriteSettings(settings, TilesFrom(server.urlTemplate()));
    CliRun run = RunStationMapsCli(dir.path(), {database, "--station", "1", "--settings", settings});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Mapas guardados: 3")) << run.out.toStdString();
    const auto read = [&](int id) {
        Database db(QStringLiteral("check-") + QUuid::createUuid().toString());
        db.openFile(database);
        QSqlQuery q = db.exec("SELECT ImgMapaSituacion, ImgMapaEmplazamiento, ImgOrtoEmplazamiento FROM Tbl_Estaciones WHERE ID = ?", {id});
        EXPECT_TRUE(q.next());
        return QList<QByteArray>{q.value(0).toByteArray(), q.value(1).toByteArray(), q.value(2).toByteArray()};
    };
    const QList<QByteArray> good = read(1);

    // The network gone and the tile cache emptied: the good pictures stay, and it is said.
    server.stop();
    ASSERT_TRUE(QDir(dir.filePath("HIDROVAL.MapCache")).removeRecursively());
    run = RunStationMapsCli(dir.path(), {database, "--station", "1", "--settings", settings});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("Estación 1: Sin conexión: 0 de 8 teselas; se conservan los mapas anteriores"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Mapas guardados: 0")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("no se ha obtenido ninguna tesela")) << run.err.toStdString();
    EXPECT_EQ(read(1), good);

    // Only the situation maps' tiles to be had: those pictures are stored, the site maps
    // drawn without tiles are not, and something was drawn: the exit code is 0.
    ASSERT_TRUE(server.start());
    server.serves = [](int z, int, int) { return z == 4; };
    WriteSettings(settings, TilesFrom(server.urlTemplate()));
    run = RunStationMapsCli(dir.path(), {database, "--station", "2", "--station", "1", "--settings", settings});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Estación 2: Faltan 8 de 10 teselas")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Estación 1: Faltan 4 de 8 teselas; se conservan 2 mapas anteriores"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Mapas guardados: 2")) << run.out.toStdString();
    const QList<QByteArray> now = read(1);
    EXPECT_EQ(now[1], good[1]);
    EXPECT_EQ(now[2], good[2]);
    EXPECT_TRUE(read(2)[1].isEmpty());
}

// Offline in the field: no server at all, the pictures come from the MBTiles files of the
// settings; a file that cannot serve is named and the run goes on without it.
TEST(CliStationMaps, PicturesComeFromTheMBTilesFilesWithoutNetwork)
{
    QTemporaryDir dir;
    const QString file = MBTilesTestFile::make(dir.path());
    if (file.isEmpty())
        GTEST_SKIP() << "gdal_translate/gdaladdo (gdal-bin) not available";
    const QString database = DatabaseWithStations(
        dir, QStringLiteral("(1, 'E1', 'Uno', %1, %2)").arg(MBTilesTestFile::Longitude).arg(MBTilesTestFile::Latitude));
    const QString settings = dir.filePath("HIDROVAL.INI");
    const QString broken = dir.filePath("roto.mbtiles");
    {
        QFile notes(broken);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("no es un mapa");
        QFile ini(settings);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Config]\nMapServerTopo=0\nMapServerOrto=0\n[Map]\nMBTilesTopo=%1\nMBTilesOrto=%2\n")
                      .arg(broken, file)
                      .toUtf8());
    }
    CliRun run = RunStationMapsCli(dir.path(), {database, "--station", "1", "--settings", settings});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Aviso: El archivo " + broken + " no es un archivo MBTiles")) << run.err.toStdString();
    const QImage orto = Stored(database, 1, "ImgOrtoEmplazamiento");
    ASSERT_FALSE(orto.isNull()) << run.out.toStdString();
    EXPECT_EQ(orto.pixelColor(125, 125).rgb(), MBTilesTestFile::Colour.rgb());
    // The topographic file is unusable: its site map had no tiles and was not stored.
    EXPECT_TRUE(Stored(database, 1, "ImgMapaEmplazamiento").isNull());
}
