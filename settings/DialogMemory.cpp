/*
 * Keeps, for each file dialog, the folder it was last used in, along with the results export's two
 * switches, and maps all of them to keys of section Dialogs. Reading fills every folder, leaving
 * it empty when absent, and sets a switch only when its key holds a recognised value. Writing puts
 * back only non-empty folders and switches that are set, so unused entries never appear in the
 * file. startFolder falls back to the documents folder once a remembered folder no longer exists,
 * and the free functions accept a null memory.
 */
#include "settings/DialogMemory.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Indexed by the numeric value of FileDialogKey, so this order must match the enum's.
const char* const folderKeys[FileDialogKeyCount] = {"ResultsExportFolder", "ReportPdfFolder", "ReportRtfFolder",
                                                    "ReportJpgFolder", "HistoryChartFolder", "TableImportFolder"};
const QString linesKey = QStringLiteral("ResultsExportLines");
const QString separatorKey = QStringLiteral("ResultsExportSeparator");

std::optional<bool> ReadSwitch(const IniFile& ini, const QString& key)
{
    // -1 marks an absent or non-numeric value, which becomes nullopt. Any other integer, such as
    // 2, reads as true; a stored -1 also reads as unset.
    const int value = ini.readInteger(DialogMemorySection(), key, -1);
    if (value == -1)
        return std::nullopt;
    return value != 0;
}

} // namespace

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be empty or may name a folder that was never created.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString DialogMemory::startFolder(FileDialogKey dialog) const
{
    const QString& folder = folders[std::size_t(dialog)];
    // Checked on each call, so a folder deleted since it was remembered falls back to documents.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return DocumentsFolder();
}

void DialogMemory::rememberFile(FileDialogKey dialog, const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    // The folder of the chosen file; a relative name is made absolute against the current
    // directory.
    const QString folder = QFileInfo(chosenFile).absolutePath();
    // A line break would end the key's line in the settings file.
    if (folder.contains(QLatin1Char('\n')) || folder.contains(QLatin1Char('\r')))
        return;
    folders[std::size_t(dialog)] = folder;
}

QString FileDialogStartFolder(const DialogMemory* memory, FileDialogKey dialog)
{
    return memory ? memory->startFolder(dialog) : DocumentsFolder();
}

void RememberFileDialogChoice(DialogMemory* memory, FileDialogKey dialog, const QString& chosenFile)
{
    if (memory)
        memory->rememberFile(dialog, chosenFile);
}

QString DialogMemorySection()
{
    return QStringLiteral("Dialogs");
}

QString DialogFolderKey(FileDialogKey dialog)
{
    return QString::fromLatin1(folderKeys[std::size_t(dialog)]);
}

DialogMemory ReadDialogMemory(const IniFile& ini)
{
    DialogMemory memory;
    for (std::size_t i = 0; i < FileDialogKeyCount; ++i)
        memory.folders[i] = ini.readString(DialogMemorySection(), DialogFolderKey(FileDialogKey(i)), QString());
    memory.exportLines = ReadSwitch(ini, linesKey);
    // Trimmed, so " ; " still counts as a semicolon. Any other text leaves the choice unset.
    const QString separator = ini.readString(DialogMemorySection(), separatorKey, QString()).trimmed();
    if (separator == QLatin1String(";"))
        memory.exportSemicolon = true;
    else if (separator == QLatin1String(","))
        memory.exportSemicolon = false;
    return memory;
}

void WriteDialogMemory(IniFile& ini, const DialogMemory& memory)
{
    // Empty folders are skipped, so keys already in the file for unused dialogs stay as they were.
    for (std::size_t i = 0; i < FileDialogKeyCount; ++i)
        if (!memory.folders[i].isEmpty())
            ini.writeString(DialogMemorySection(), DialogFolderKey(FileDialogKey(i)), memory.folders[i]);
    if (memory.exportLines)
        ini.writeInteger(DialogMemorySection(), linesKey, *memory.exportLines ? 1 : 0);
    if (memory.exportSemicolon)
        ini.writeString(DialogMemorySection(), separatorKey,
                        *memory.exportSemicolon ? QStringLiteral(";") : QStringLiteral(","));
}
