/*
 * Tests the settings file layer: ReplaceExtension derives file names, IniFile reads and rewrites
 * sections and keys without regard to letter case and writes floats by locale, and ReadSettings,
 * SaveSettings and SettingsFilePath build on it to supply defaults, follow a redirection and write
 * keys in a fixed order. Each test works in its own temporary folder through Fixture, whose
 * program path HIDROVAL puts the default HIDROVAL.INI beside it. The helpers below ignore open
 * failures, so a missing file reads as empty text.
 */
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QString readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

void writeAll(const QString& path, const QString& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
}

struct Fixture {
    QTemporaryDir dir;
    // paths is built from dir, so dir must stay declared first: members are initialised in
    // declaration order.
    AppPaths paths{dir.filePath("HIDROVAL")};
    QString ini() const { return dir.filePath("HIDROVAL.INI"); }
};

} // namespace

TEST(ReplaceExtension, LikeTheClassicChangeFileExt)
{
    EXPECT_EQ(ReplaceExtension("/opt/app/HIDROVAL", ".INI"), "/opt/app/HIDROVAL.INI");
    EXPECT_EQ(ReplaceExtension("/opt/app/HIDROVAL.exe", ".INI"), "/opt/app/HIDROVAL.INI");
    // Only the last path component's extension is replaced; the dot in the folder name my.app is
    // not one.
    EXPECT_EQ(ReplaceExtension("/opt/my.app/HIDROVAL", ".sqlite"), "/opt/my.app/HIDROVAL.sqlite");
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndWritesReplaceInPlace)
{
    Fixture f;
    writeAll(f.ini(), "; notas del laboratorio\n[config]\nautoedit=0\nOtra=x\n\n[Otra]\nK=1\n");
    IniFile ini(f.ini());
    // The section and key match although the file spells them config and autoedit.
    EXPECT_EQ(ini.readInteger("CONFIG", "AutoEdit", 1), 0);
    ini.writeInteger("Config", "AUTOEDIT", 1);   // replaced where it stands
    ini.writeInteger("Config", "CompactDB", 0);  // added at the end of its section
    ini.writeString("Map", "Zoom", "4");         // new section at the end
    ini.save();
    // The comment line stays; the replaced key takes the writer's spelling; the new key goes after
    // Otra=x, before the blank line that closes the section.
    EXPECT_EQ(readAll(f.ini()),
              "; notas del laboratorio\n[config]\nAUTOEDIT=1\nOtra=x\nCompactDB=0\n\n[Otra]\nK=1\n[Map]\nZoom=4\n");
}

TEST(IniFile, NumbersThatDoNotParseTakeTheDefault)
{
    Fixture f;
    writeAll(f.ini(), "[Config]\nAutoEdit=si\nZoom=\nAlwaysRecalc= 0 \n[Map]\nCoordY=abc\n");
    IniFile ini(f.ini());
    EXPECT_EQ(ini.readInteger("Config", "AutoEdit", 1), 1);
    EXPECT_EQ(ini.readInteger("Config", "Zoom", 3), 3);
    // The spaces round 0 are trimmed, so it parses; "si" and the empty value fall back to their
    // defaults.
    EXPECT_EQ(ini.readInteger("Config", "AlwaysRecalc", 1), 0);
    EXPECT_EQ(ini.readFloat("Map", "CoordY", -13.75), -13.75);
}

TEST(IniFile, FloatsUseTheLocaleDecimalSeparator)
{
    Fixture f;
    const struct {
        QLocale locale;
        const char* written;
    } cases[] = {{QLocale(QLocale::Spanish, QLocale::Spain), "CoordY=-13,752725"},
                 {QLocale(QLocale::English, QLocale::UnitedStates), "CoordY=-13.752725"}};
    // Spain writes a decimal comma and the United States a point; reading under either locale
    // gives back the same value, so the reader accepts both separators.
    for (const auto& c : cases) {
        QFile::remove(f.ini());
        IniFile ini(f.ini(), c.locale);
        ini.writeFloat("Map", "CoordY", -13.752725);
        ini.writeFloat("Map", "Big", 1234567.125);
        ini.save();
        EXPECT_TRUE(readAll(f.ini()).contains(c.written)) << readAll(f.ini()).toStdString();
        // 1234567.125 is written without group separators, which in Spanish would be dots.
        EXPECT_FALSE(readAll(f.ini()).contains("1.234.567")) << "no digit grouping";
        EXPECT_DOUBLE_EQ(IniFile(f.ini(), c.locale).readFloat("Map", "CoordY", 0), -13.752725);
        // Read back after the desktop changed its language: the same place.
        for (const auto& other : cases)
            EXPECT_DOUBLE_EQ(IniFile(f.ini(), other.locale).readFloat("Map", "CoordY", 0), -13.752725);
        EXPECT_DOUBLE_EQ(IniFile(f.ini(), c.locale).readFloat("Map", "Big", 0), 1234567.125);
    }
}

TEST(Settings, DefaultsWhenTheFileIsMissing)
{
    Fixture f;
    // With no file, the database is HIDROVAL.sqlite beside the program and the PDF folder lies
    // under it.
    const AppSettings s = ReadSettings(SettingsFilePath(f.paths), f.paths);
    EXPECT_EQ(s.ConnectionString, "Provider=SQLite;Data Source=" + f.dir.filePath("HIDROVAL.sqlite") + ";");
    EXPECT_EQ(s.PDFPath, f.dir.path() + "/PDF/");
    EXPECT_EQ(s.AlwaysRecalc, 1);
    EXPECT_EQ(s.AutoEdit, 1);
    EXPECT_EQ(s.CompactDB, 1);
    EXPECT_EQ(s.ShowInitialMsg, 1);
    EXPECT_EQ(s.MapServerTopo, 7);
    EXPECT_EQ(s.MapServerOrto, 9);
    const MapPosition m = ReadMapPosition(SettingsFilePath(f.paths));
    EXPECT_DOUBLE_EQ(m.CoordY, -13.752725);
    EXPECT_DOUBLE_EQ(m.CoordX, -60.205078);
    EXPECT_EQ(m.Zoom, 3);
}

TEST(Settings, PdfPathAlwaysEndsWithADelimiter)
{
    Fixture f;
    writeAll(f.ini(), "[Config]\nPDFPath=/home/lab/Docs\n");
    EXPECT_EQ(ReadSettings(f.ini(), f.paths).PDFPath, "/home/lab/Docs/");
}

TEST(Settings, MapServerIndicesOutsideTheListGiveTheirDefaults)
{
    // 260 once wrapped round to server 4: an index outside the 44 servers is no server.
    Fixture f;
    writeAll(f.ini(), "[Config]\nMapServerTopo=260\nMapServerOrto=12\n");
    const AppSettings s = ReadSettings(f.ini(), f.paths);
    // 260 is past the list, so MapServerTopo falls back to 7; 12 is inside it and kept.
    EXPECT_EQ(s.MapServerTopo, 7);
    EXPECT_EQ(s.MapServerOrto, 12);
}

TEST(Settings, SavedFromScratchInTheDocumentedOrder)
{
    Fixture f;
    AppSettings s = ReadSettings(f.ini(), f.paths);
    s.ShowInitialMsg = 0;
    SaveSettings(f.paths, s, MapPosition{-2.5, -78.25, 7});
    // Config keys in a fixed order, then the Map section; the expected floats carry a decimal
    // comma.
    EXPECT_EQ(readAll(f.ini()), QStringLiteral("[Config]\nConnectionString=%1\nAlwaysRecalc=1\nAutoEdit=1\nCompactDB=1\n"
                                               "ShowInitialMsg=0\nMapServerTopo=7\nMapServerOrto=9\n"
                                               "[Map]\nCoordY=-2,5\nCoordX=-78,25\nZoom=7\n")
                                    .arg(s.ConnectionString));
}

TEST(Settings, RedirectionIsFollowedOnceAndTheDefaultFileIsNeverWritten)
{
    Fixture f;
    const QString other = f.dir.filePath("lab.ini");
    const QString third = f.dir.filePath("third.ini");
    writeAll(f.ini(), "[Main]\nIniFileName=" + other + "\n");
    writeAll(other, "[Main]\nIniFileName=" + third + "\n[Config]\nConnectionString=Provider=SQLite;Data Source=/data/x.sqlite;\nAutoEdit=0\n");
    // Only the default file's IniFileName is followed; lab.ini's own pointer to third.ini is
    // ignored.
    EXPECT_EQ(SettingsFilePath(f.paths), other);
    AppSettings s = ReadSettings(SettingsFilePath(f.paths), f.paths);
    EXPECT_EQ(s.ConnectionString, "Provider=SQLite;Data Source=/data/x.sqlite;");
    EXPECT_EQ(s.AutoEdit, 0);
    const QString before = readAll(f.ini());
    SaveSettings(f.paths, s, MapPosition{});
    // Saving goes to the redirected file, so the default file keeps its bytes and third.ini is
    // never created.
    EXPECT_EQ(readAll(f.ini()), before);
    EXPECT_TRUE(readAll(other).contains("ConnectionString=Provider=SQLite;Data Source=/data/x.sqlite;"));
    EXPECT_FALSE(QFile::exists(third));

    writeAll(f.ini(), "[Main]\nIniFileName=relative.ini\n");
    // A relative IniFileName is taken from the program's folder.
    EXPECT_EQ(SettingsFilePath(f.paths), f.dir.filePath("relative.ini"));
}

TEST(Settings, SaveCreatesMissingFoldersAndReportsUnwritableFiles)
{
    Fixture f;
    const QString nested = f.dir.filePath("a/b/c.ini");
    writeAll(f.ini(), "[Main]\nIniFileName=" + nested + "\n");
    SaveSettings(f.paths, ReadSettings(nested, f.paths), MapPosition{});
    EXPECT_TRUE(QFile::exists(nested));

    writeAll(f.ini(), "[Main]\nIniFileName=/proc/no-such-place/x.ini\n");
    // No folder can be made under /proc, so the save throws instead of failing silently.
    EXPECT_THROW(SaveSettings(f.paths, AppSettings{}, MapPosition{}), std::runtime_error);
}
