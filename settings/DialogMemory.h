#pragma once
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

class IniFile;

// The file dialogs that remember where the user last saved, each under a key of its
// own in the section Dialogs of the settings file.
enum class FileDialogKey {
    ResultsExport, // "Exportar resultados" of the program menu
    ReportPdf,     // the report preview's "Exportar a PDF"
    ReportRtf,     // "Exportar a RTF"
    ReportJpg,     // "Exportar a JPG"
    HistoryChart,  // the station's index history, as PNG or SVG
    TableImport,   // "Importar archivo…" of the samples tab (where it last opened a file)
};
inline constexpr std::size_t FileDialogKeyCount = 6;

// What the file dialogs and the results export remember from one run to the next.
// Read with the other settings at start-up and written with them at close.
struct DialogMemory {
    std::array<QString, FileDialogKeyCount> folders; // empty: never used
    // The results export's choices, once it has been used.
    std::optional<bool> exportLines;     // "Incluir las líneas de taxones"
    std::optional<bool> exportSemicolon; // the CSV separator: semicolon, else comma

    // Where the dialog opens: the folder it was last used in while it still exists,
    // otherwise the user's documents folder (the home folder when there is none).
    QString startFolder(FileDialogKey dialog) const;
    // The folder of the file the user chose in the dialog is where it opens next.
    void rememberFile(FileDialogKey dialog, const QString& chosenFile);
};

// The same for a dialog without a memory (nullptr): only the documents folder.
QString FileDialogStartFolder(const DialogMemory* memory, FileDialogKey dialog);
void RememberFileDialogChoice(DialogMemory* memory, FileDialogKey dialog, const QString& chosenFile);

// The user's documents folder (XDG), or the home folder when it does not exist.
QString DocumentsFolder();

// Section and key names in the settings file.
QString DialogMemorySection();
QString DialogFolderKey(FileDialogKey dialog);

DialogMemory ReadDialogMemory(const IniFile& ini);
// Writes only what has been remembered: a file never used with a dialog stays as it was.
void WriteDialogMemory(IniFile& ini, const DialogMemory& memory);
