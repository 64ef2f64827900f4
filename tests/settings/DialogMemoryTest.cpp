// Where the file dialogs open: the folder each last saved in, kept in the settings
// file from one run to the next, and the documents folder otherwise.
#include "settings/AppSettings.h"
#include "settings/DialogMemory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Saves two remembered dialogs and both export choices, then reads the settings file back.
TEST(DialogMemory, EachDialogsFolderAndTheExportChoicesReadBackAsSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("informes"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("tablas con espacio ñ"));
    // The settings file sits beside this path, inside the temporary folder, so nothing outside it
    // is touched.
    const AppPaths paths(dir.filePath("HIDROVAL"));
    AppSettings saved;
    saved.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=/datos/lab.sqlite;");
    // rememberFile keeps the folder of the chosen file, so the dialog later starts in "informes",
    // not at the PDF itself.
    saved.Dialogs.rememberFile(FileDialogKey::ReportPdf, dir.filePath("informes/muestra 12.pdf"));
    // A folder name with spaces and ñ must survive the write and the read intact.
    saved.Dialogs.rememberFile(FileDialogKey::ResultsExport, dir.filePath("tablas con espacio ñ/resultados.csv"));
    saved.Dialogs.exportLines = true;
    saved.Dialogs.exportSemicolon = true;
    SaveSettings(paths, saved, MapPosition());

    const AppSettings read = ReadSettings(SettingsFilePath(paths), paths);
    EXPECT_EQ(read.Dialogs.startFolder(FileDialogKey::ReportPdf), dir.filePath("informes"));
    EXPECT_EQ(read.Dialogs.startFolder(FileDialogKey::ResultsExport), dir.filePath("tablas con espacio ñ"));
    // A dialog never used falls back on the documents folder even when others have folders
    // remembered.
    EXPECT_EQ(read.Dialogs.startFolder(FileDialogKey::ReportRtf), DocumentsFolder()) << "each dialog on its own";
    EXPECT_EQ(read.Dialogs.exportLines, std::optional<bool>(true));
    EXPECT_EQ(read.Dialogs.exportSemicolon, std::optional<bool>(true));

    // The comma comes back as a comma, not as "never chosen".
    AppSettings comma = read;
    // false must come back as false, not as an unset value, so a user who chose the comma keeps
    // that choice.
    comma.Dialogs.exportSemicolon = false;
    comma.Dialogs.exportLines = false;
    SaveSettings(paths, comma, MapPosition());
    const AppSettings again = ReadSettings(SettingsFilePath(paths), paths);
    EXPECT_EQ(again.Dialogs.exportSemicolon, std::optional<bool>(false));
    EXPECT_EQ(again.Dialogs.exportLines, std::optional<bool>(false));
}

TEST(DialogMemory, NothingRememberedWritesNoSectionAndOpensInTheDocumentsFolder)
{
    QTemporaryDir dir;
    const AppPaths paths(dir.filePath("HIDROVAL"));
    // Default settings remember nothing, so no [Dialogs] section should be written.
    SaveSettings(paths, AppSettings(), MapPosition());
    QFile file(SettingsFilePath(paths));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("[Dialogs]")) << "a file never used with a dialog stays as it was";

    const AppSettings read = ReadSettings(SettingsFilePath(paths), paths);
    EXPECT_EQ(read.Dialogs.startFolder(FileDialogKey::HistoryChart), DocumentsFolder());
    EXPECT_FALSE(read.Dialogs.exportLines.has_value());
    EXPECT_FALSE(read.Dialogs.exportSemicolon.has_value());
    // With no memory at all, the start folder is still the documents folder.
    EXPECT_EQ(FileDialogStartFolder(nullptr, FileDialogKey::ResultsExport), DocumentsFolder());
    EXPECT_NE(DocumentsFolder(), QDir::currentPath()) << "never the program's folder";
}

TEST(DialogMemory, AFolderGoneOrAValueEditedByHandFallsBackOnTheDocumentsFolder)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath("HIDROVAL.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // One folder no longer exists, the other path names a file, and "si" and "tab" are not values
    // the reader takes, so both export choices stay unset.
    ini.write(QStringLiteral("[Dialogs]\nReportJpgFolder=%1\nHistoryChartFolder=%2\nResultsExportLines=si\n"
                             "ResultsExportSeparator=tab\n")
                  .arg(dir.filePath("borrada"), dir.filePath("HIDROVAL.INI"))
                  .toUtf8());
    ini.close();
    const AppPaths paths(dir.filePath("HIDROVAL"));
    const AppSettings read = ReadSettings(SettingsFilePath(paths), paths);
    EXPECT_EQ(read.Dialogs.startFolder(FileDialogKey::ReportJpg), DocumentsFolder()) << "a folder since removed";
    EXPECT_EQ(read.Dialogs.startFolder(FileDialogKey::HistoryChart), DocumentsFolder()) << "a file, not a folder";
    EXPECT_FALSE(read.Dialogs.exportLines.has_value());
    EXPECT_FALSE(read.Dialogs.exportSemicolon.has_value());

    // A folder whose name holds a line break would break the file: not remembered.
    DialogMemory memory;
    // A path with a line break is dropped, leaving the slot empty.
    memory.rememberFile(FileDialogKey::ReportJpg, dir.filePath("a\nb/x.jpg"));
    EXPECT_TRUE(memory.folders[std::size_t(FileDialogKey::ReportJpg)].isEmpty());
    // A null memory is accepted and nothing is stored.
    RememberFileDialogChoice(nullptr, FileDialogKey::ReportJpg, dir.filePath("x.jpg")); // no memory: nothing
}
