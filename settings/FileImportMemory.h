#pragma once
#include <QMap>
#include <QString>

class IniFile;

// The column mappings of the long tables imported from files, one per header, so that
// the next file with the same columns opens with the choices made last time. Kept in
// the section FileImport of the settings file: the key is the header's hash, the value
// the mapping as one line of text (the import folder reads and writes it).
struct FileImportMemory {
    QMap<QString, QString> mappings; // header key -> mapping text
    bool operator==(const FileImportMemory&) const = default;
};

QString FileImportSection();

FileImportMemory ReadFileImportMemory(const IniFile& ini);
// Writes every mapping remembered; keys of the section not in memory stay as they are.
void WriteFileImportMemory(IniFile& ini, const FileImportMemory& memory);
