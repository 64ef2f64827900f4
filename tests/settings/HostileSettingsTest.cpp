// Settings files edited by hand or pointed at the wrong file: every number the program
// uses stays within what it can use, and no file other than a settings file is ever
// rewritten as one.
#include "settings/AppSettings.h"
#include "settings/SettingsFileGuard.h"
#include "tests/support/PathOccupants.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Creates or overwrites the file with the bytes; it is closed when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file is missing or unreadable, so a file never created compares
// equal before and after a refused save.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each case writes a settings file and checks that any value out of range reads back as its
// default: -13.752725, -60.205078, zoom 3, topo 7, orto 9.
TEST(HostileSettings, NumbersOutsideWhatTheProgramCanUseGiveTheirDefaults)
{
    QTemporaryDir dir;
    const AppPaths paths(dir.filePath("HIDROVAL"));
    const QString file = paths.defaultSettingsPath();
    struct Case {
        const char* text;
        double coordY, coordX;
        int zoom, topo, orto;
    } cases[] = {
        {"[Map]\nCoordY=NaN\nCoordX=inf\n", -13.752725, -60.205078, 3, 7, 9},
        {"[Map]\nCoordY=-inf\nCoordX=1e309\nZoom=300\n", -13.752725, -60.205078, 3, 7, 9},
        {"[Map]\nCoordY=91\nCoordX=-181\nZoom=-1\n", -13.752725, -60.205078, 3, 7, 9},
        {"[Config]\nMapServerTopo=300\nMapServerOrto=-1\n", -13.752725, -60.205078, 3, 7, 9},
        {"[Config]\nMapServerTopo=44\nMapServerOrto=256\n", -13.752725, -60.205078, 3, 7, 9},
        {"[Map]\nCoordY=-90\nCoordX=180\nZoom=19\n[Config]\nMapServerTopo=0\nMapServerOrto=43\n", -90, 180, 19, 0, 43},
    };
    // The last case shows the accepted bounds: latitude -90, longitude 180, zoom 19, servers 0 and
    // 43 are kept, while 91, -181, 300, -1, 44, 256, NaN, infinities and 1e309, which overflows to
    // infinity, fall back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(file, c.text);
        const MapPosition map = ReadMapPosition(file);
        EXPECT_DOUBLE_EQ(map.CoordY, c.coordY);
        EXPECT_DOUBLE_EQ(map.CoordX, c.coordX);
        EXPECT_EQ(map.Zoom, c.zoom);
        const AppSettings s = ReadSettings(file, paths);
        EXPECT_EQ(s.MapServerTopo, c.topo);
        EXPECT_EQ(s.MapServerOrto, c.orto);
    }
}

TEST(HostileSettings, OnlyASettingsFileIsEverRewritten)
{
    QTemporaryDir dir;
    const AppPaths paths(dir.filePath("HIDROVAL"));
    const QString database = dir.filePath("datos.sqlite");
    // A 16-byte SQLite header followed by filler, 4096 bytes in all, so the file looks like a
    // database.
    const QByteArray databaseBytes = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\1');
    writeFile(database, databaseBytes);
    writeFile(dir.filePath("vacia.sqlite"), QByteArray());
    QFile::link(database, dir.filePath("enlace.sqlite"));
    writeFile(dir.filePath("notas.txt"), "Muestreo de marzo\nllevar redes\n");
    QDir(dir.path()).mkdir("carpeta");
    writeFile(dir.filePath("otra.ini"), "; mis ajustes\n[Config]\nAutoEdit=0\n\n[Map]\nZoom=5\n");

    AppSettings settings;
    settings.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=%1;").arg(database);
    struct Case {
        QString iniFileName;
        QString dataSource; // empty: the database above
        bool written;
    } cases[] = {
        {database, {}, false},
        {dir.filePath("enlace.sqlite"), {}, false},             // the database through a link
        {dir.filePath("vacia.sqlite"), dir.filePath("vacia.sqlite"), false}, // an empty database is still the database
        {dir.filePath("notas.txt"), {}, false},
        {dir.filePath("carpeta"), {}, false},
        {dir.filePath("otra.ini"), {}, true},
        {dir.filePath("nueva.ini"), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iniFileName.toStdString());
        // The main settings file points IniFileName at the case's target, so SaveSettings writes
        // there instead.
        writeFile(paths.defaultSettingsPath(), ("[Main]\nIniFileName=" + c.iniFileName + "\n").toUtf8());
        AppSettings s = settings;
        // For the empty file the connection string names that file, making it the current database
        // although it holds no bytes.
        if (!c.dataSource.isEmpty())
            s.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=%1;").arg(c.dataSource);
        // Taken before the save so a refused save can be shown to leave the target byte for byte
        // as it was.
        const QByteArray before = readFile(c.iniFileName);
        if (c.written) {
            EXPECT_NO_THROW(SaveSettings(paths, s, MapPosition{}));
            EXPECT_TRUE(readFile(c.iniFileName).contains("ConnectionString="));
        } else {
            try {
                SaveSettings(paths, s, MapPosition{});
                ADD_FAILURE() << "written";
            } catch (const std::runtime_error& e) {
                // Every refusal starts with the same prefix saying the settings were not saved.
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("No se ha guardado la configuración: ")) << e.what();
            }
            EXPECT_EQ(readFile(c.iniFileName), before);
        }
    }
    // After all cases the database still holds exactly its original bytes.
    EXPECT_EQ(readFile(database), databaseBytes);
    // Hand-written lines of a settings file survive the rewrite.
    EXPECT_TRUE(readFile(dir.filePath("otra.ini")).startsWith("; mis ajustes\n[Config]\n"));
}

// The settings file is written like every other file: a link at its name is replaced by
// the new file, never followed into the folder it leads to; a FIFO or a device there (or
// behind a link) is refused at once, without waiting to read it.
TEST(HostileSettings, ALinkAtTheSettingsFileIsReplacedAndANonFileRefused)
{
    // Each kind of occupant is placed at the settings file's name in a fresh folder.
    const struct {
        Occupant occupant;
        const char* refusal; // empty: written
    } cases[] = {
        {Occupant::LinkIntoOtherFolder, ""},
        {Occupant::DanglingLink, ""},
        {Occupant::Fifo, "es una tubería con nombre (FIFO)"},
        {Occupant::Device, "es un dispositivo"},
        {Occupant::LinkToDevice, "es un dispositivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.occupant));
        QTemporaryDir dir;
        const AppPaths paths(dir.filePath("HIDROVAL"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
        const QString settingsFile = dir.filePath("ajustes.ini");
        // When the occupant cannot be placed the case is skipped.
        if (!PlaceOccupant(c.occupant, settingsFile, dir.filePath("other")))
            continue; // only root makes devices
        if (c.occupant == Occupant::LinkIntoOtherFolder)
            writeFile(dir.filePath("other/victim"), "[Config]\nAutoEdit=0\n");
        const QStringList otherBefore = FolderSnapshot(dir.filePath("other"));
        // A refused save must leave the same kind of entry at the name, not replace it.
        const char kindBefore = KindAt(settingsFile);
        writeFile(paths.defaultSettingsPath(), ("[Main]\nIniFileName=" + settingsFile + "\n").toUtf8());
        AppSettings s;
        s.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=%1;").arg(dir.filePath("datos.sqlite"));
        if (*c.refusal == 0) {
            EXPECT_NO_THROW(SaveSettings(paths, s, MapPosition{}));
            EXPECT_EQ(KindAt(settingsFile), '-');
            EXPECT_TRUE(readFile(settingsFile).contains("ConnectionString=")) << readFile(settingsFile).constData();
        } else {
            try {
                SaveSettings(paths, s, MapPosition{});
                ADD_FAILURE() << "written";
            } catch (const std::runtime_error& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.refusal))) << e.what();
            }
            EXPECT_EQ(KindAt(settingsFile), kindBefore);
        }
        // In every case, written or refused, the other folder is left exactly as it was.
        EXPECT_EQ(FolderSnapshot(dir.filePath("other")), otherBefore);
    }
}
