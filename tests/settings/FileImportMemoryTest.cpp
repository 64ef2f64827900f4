// The column mappings of the file import, one per header, kept in the section
// FileImport of the settings file from one run to the next.
#include "settings/AppSettings.h"
#include "settings/FileImportMemory.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(FileImportMemory, MappingsReadBackAsSavedBesideKeysWrittenByHand)
{
    QTemporaryDir dir;
    const AppPaths paths(dir.filePath("HIDROVAL"));
    {
        // A mapping left by an earlier run, and a comment.
        QFile ini(SettingsFilePath(paths));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[FileImport]\n; columnas de las planillas\n0123456789abcdef={\"taxon\":{\"column\":\"Taxón\"}}\n");
    }
    AppSettings saved = ReadSettings(SettingsFilePath(paths), paths);
    ASSERT_EQ(saved.FileImport.mappings.size(), 1);
    EXPECT_EQ(saved.FileImport.mappings.value("0123456789abcdef"), QStringLiteral("{\"taxon\":{\"column\":\"Taxón\"}}"));

    saved.FileImport.mappings.insert(QStringLiteral("fedcba9876543210"),
                                     QStringLiteral("{\"vegetation\":{\"column\":\"region\",\"values\":{\"Puna argentina\":\"P\"}}}"));
    // A value with a line break would end its line in the file: it is not written.
    saved.FileImport.mappings.insert(QStringLiteral("1111111111111111"), QStringLiteral("a\nb"));
    SaveSettings(paths, saved, MapPosition());

    const AppSettings read = ReadSettings(SettingsFilePath(paths), paths);
    EXPECT_EQ(read.FileImport.mappings.size(), 2);
    EXPECT_EQ(read.FileImport.mappings.value("0123456789abcdef"), saved.FileImport.mappings.value("0123456789abcdef"));
    EXPECT_EQ(read.FileImport.mappings.value("fedcba9876543210"), saved.FileImport.mappings.value("fedcba9876543210"));
    EXPECT_EQ(IniFile(SettingsFilePath(paths)).keys(FileImportSection()),
              (QStringList{"0123456789abcdef", "fedcba9876543210"}));
}
