/*
 * Loads every key of section FileImport into the mappings map, and writes each mapping back under
 * its own key; values containing a line break are skipped.
 */
#include "settings/FileImportMemory.h"

#include "settings/IniFile.h"

QString FileImportSection() { return QStringLiteral("FileImport"); }

FileImportMemory ReadFileImportMemory(const IniFile& ini)
{
    FileImportMemory memory;
    // A key repeated in the section yields the first line's value both times, since readString
    // stops at the first match.
    for (const QString& key : ini.keys(FileImportSection()))
        memory.mappings.insert(key, ini.readString(FileImportSection(), key, QString()));
    return memory;
}

void WriteFileImportMemory(IniFile& ini, const FileImportMemory& memory)
{
    for (auto it = memory.mappings.cbegin(); it != memory.mappings.cend(); ++it) {
        // A line break would end the key's line in the settings file.
        if (it.value().contains(QLatin1Char('\n')) || it.value().contains(QLatin1Char('\r')))
            continue;
        ini.writeString(FileImportSection(), it.key(), it.value());
    }
}
