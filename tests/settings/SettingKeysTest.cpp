/*
 * Round-trip tests of the settings file: every field of AppSettings and MapPosition is saved with
 * SaveSettings and read back with ReadSettings and ReadMapPosition from the path SettingsFilePath
 * gives. Fields set to distinct values catch a key written or read under the wrong name. Optional
 * entries, the MBTiles paths and the report header section, appear in the file only once set, and
 * clearing one empties it. A default MapPosition must match what a missing file yields.
 */
#include "settings/AppSettings.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// Every written key comes back as saved: a value written under another key's name, or
// a key read with another's default, shows up as a difference here.
TEST(SettingKeys, EveryWrittenKeyReadsBackWhatWasSaved)
{
    QTemporaryDir dir;
    const AppPaths paths(dir.filePath("HIDROVAL"));
    AppSettings saved;
    saved.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=/datos/lab.sqlite;");
    // Each number differs from the others, so a value saved under another field's key reads back
    // as a mismatch.
    saved.AlwaysRecalc = 0;
    saved.AutoEdit = 2;
    saved.CompactDB = 3;
    saved.ShowInitialMsg = 4;
    saved.MapServerTopo = 5;
    saved.MapServerOrto = 6;
    saved.MBTilesTopo = QStringLiteral("/campo/cuenca alta.mbtiles");
    saved.MBTilesOrto = QStringLiteral("/campo/orto.mbtiles");
    // Latitude, longitude and zoom inside the accepted ranges, so none falls back on its default.
    const MapPosition map{-2.5, -78.25, 11};
    SaveSettings(paths, saved, map);

    // The same path SaveSettings wrote to, read both as settings and as map position.
    const QString file = SettingsFilePath(paths);
    const AppSettings read = ReadSettings(file, paths);
    EXPECT_EQ(read.ConnectionString, saved.ConnectionString);
    EXPECT_EQ(read.AlwaysRecalc, saved.AlwaysRecalc);
    EXPECT_EQ(read.AutoEdit, saved.AutoEdit);
    EXPECT_EQ(read.CompactDB, saved.CompactDB);
    EXPECT_EQ(read.ShowInitialMsg, saved.ShowInitialMsg);
    EXPECT_EQ(read.MapServerTopo, saved.MapServerTopo);
    EXPECT_EQ(read.MapServerOrto, saved.MapServerOrto);
    EXPECT_EQ(read.MBTilesTopo, saved.MBTilesTopo);
    EXPECT_EQ(read.MBTilesOrto, saved.MBTilesOrto);
    const MapPosition readMap = ReadMapPosition(file);
    EXPECT_DOUBLE_EQ(readMap.CoordY, map.CoordY);
    EXPECT_DOUBLE_EQ(readMap.CoordX, map.CoordX);
    EXPECT_EQ(readMap.Zoom, map.Zoom);
}

// An MBTiles path cleared in the settings is cleared in the file; one never chosen adds
// no key, so older files stay as they were.
TEST(SettingKeys, MBTilesFilesAreWrittenOnlyOnceChosen)
{
    QTemporaryDir dir;
    const AppPaths paths(dir.filePath("HIDROVAL"));
    AppSettings settings;
    // Saved with no MBTiles path chosen, so the file must hold no MBTiles key.
    SaveSettings(paths, settings, MapPosition{});
    const QString file = SettingsFilePath(paths);
    const auto text = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_FALSE(text().contains("MBTiles"));
    settings.MBTilesTopo = QStringLiteral("/campo/topo.mbtiles");
    SaveSettings(paths, settings, MapPosition{});
    EXPECT_EQ(ReadSettings(file, paths).MBTilesTopo, settings.MBTilesTopo);
    // A path cleared after being saved reads back empty rather than keeping its old value.
    settings.MBTilesTopo.clear();
    SaveSettings(paths, settings, MapPosition{});
    EXPECT_TRUE(ReadSettings(file, paths).MBTilesTopo.isEmpty());
    // The orto path was never chosen, so its key is still absent.
    EXPECT_FALSE(text().contains("MBTilesOrto"));
}

TEST(SettingKeys, AMapPositionStartsAtTheFilesDefaults)
{
    QTemporaryDir dir;
    const MapPosition fromMissingFile = ReadMapPosition(dir.filePath("none.ini"));
    // A default-constructed position must equal the defaults used for a missing file.
    const MapPosition plain;
    EXPECT_DOUBLE_EQ(plain.CoordY, fromMissingFile.CoordY);
    EXPECT_DOUBLE_EQ(plain.CoordX, fromMissingFile.CoordX);
    EXPECT_EQ(plain.Zoom, fromMissingFile.Zoom);
}

// The lab's report header comes back as saved, in its own section; a file that never
// had one gets none, and clearing one empties its keys.
TEST(SettingKeys, TheReportHeaderIsKeptInItsSectionOnceSet)
{
    QTemporaryDir dir;
    const AppPaths paths(dir.filePath("HIDROVAL"));
    AppSettings settings;
    SaveSettings(paths, settings, MapPosition{});
    const QString file = SettingsFilePath(paths);
    const auto text = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // No report field is set yet, so no [Informe] section is written.
    EXPECT_FALSE(text().contains("[Informe]"));
    settings.ReportInstitution = QStringLiteral("Instituto de Limnología");
    settings.ReportLogo = QStringLiteral("/lab/logo con espacios.png");
    settings.ReportIssuer = QStringLiteral("Ana Pérez");
    SaveSettings(paths, settings, MapPosition{});
    // Keys in this order, with spaces and accents written as they are and not quoted.
    EXPECT_TRUE(text().contains("[Informe]\nInstitucion=Instituto de Limnología\nLogo=/lab/logo con espacios.png\n"
                                "EmitidoPor=Ana Pérez\n"))
        << text().toStdString();
    const AppSettings read = ReadSettings(file, paths);
    EXPECT_EQ(read.ReportInstitution, settings.ReportInstitution);
    EXPECT_EQ(read.ReportLogo, settings.ReportLogo);
    EXPECT_EQ(read.ReportIssuer, settings.ReportIssuer);
    // Clearing the logo empties that key while the issuer keeps its value.
    settings.ReportLogo.clear();
    SaveSettings(paths, settings, MapPosition{});
    EXPECT_TRUE(ReadSettings(file, paths).ReportLogo.isEmpty());
    EXPECT_EQ(ReadSettings(file, paths).ReportIssuer, settings.ReportIssuer);
}
