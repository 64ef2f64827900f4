#pragma once
#include <QObject>
#include <QString>

struct DialogMemory;
class MainScreen;
class QWidget;
class SamplesTab;
class TaxaEntryController;
struct FileImportMemory;

// "Importar archivo…" on the samples tab: a table file (CSV, TSV, .xlsx, .ods) chosen in a
// file dialog goes through the clipboard import's assistant, review and writing. A table
// in the clipboard's layout is read as a paste would be; a long table (one row per sample
// and taxon) first through the window of its columns, whose choices are remembered for
// the next file with the same header.
class FileImportController : public QObject {
    Q_OBJECT
public:
    FileImportController(TaxaEntryController& taxaEntry, SamplesTab& samplesTab, MainScreen& screen,
                         QWidget* window, QObject* parent = nullptr);

    // Where the dialog opens and what the mapping window remembers (the settings').
    void setMemory(FileImportMemory* mappings, DialogMemory* dialogs);

    void onImportFileClicked();
    // The import of a given file, as onImportFileClicked does with the one chosen; a
    // workbook of several sheets asks which one unless a sheet is given.
    void importFile(const QString& path, const QString& sheet = QString());

private:
    TaxaEntryController& taxaEntry;
    MainScreen& screen;
    QWidget* window;
    FileImportMemory* mappings = nullptr;
    DialogMemory* dialogs = nullptr;
};
