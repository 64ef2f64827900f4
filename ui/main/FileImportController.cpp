/*
 * Imports a table file from the samples tab into the taxa entry controller's text import.
 * onImportFileClicked picks a path and remembers its folder. importFile then picks a sheet if
 * needed, reads the table, and either sends it as wide text or first passes it through the column
 * mapping window. The window's choice is stored under a key built from the header. The converted
 * text is imported with the assistant's titles box forced off.
 */
#include "ui/main/FileImportController.h"

#include "import/ClipboardImport.h"
#include "import/ColumnMapping.h"
#include "import/ImportLimits.h"
#include "import/TableFile.h"
#include "import/TableFileLayout.h"
#include "rules/MainScreen.h"
#include "settings/DialogMemory.h"
#include "settings/FileImportMemory.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/assistant/ColumnMappingDialog.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/TaxaEntryController.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString Caption() { return QStringLiteral("Importar archivo"); }

} // namespace

FileImportController::FileImportController(TaxaEntryController& taxaEntry, SamplesTab& samplesTab, MainScreen& screen,
                                           QWidget* window, QObject* parent)
    : QObject(parent), taxaEntry(taxaEntry), screen(screen), window(window)
{
    setObjectName(QStringLiteral("FileImportController"));
    connect(samplesTab.importFileButton(), &QPushButton::clicked, this, &FileImportController::onImportFileClicked);
}

// Either pointer may be null. With no mappings, no mapping is looked up or stored.
void FileImportController::setMemory(FileImportMemory* m, DialogMemory* d)
{
    mappings = m;
    dialogs = d;
}

void FileImportController::onImportFileClicked()
{
    const QString path = QFileDialog::getOpenFileName(window, Caption(), FileDialogStartFolder(dialogs, FileDialogKey::TableImport),
                                                      TableFileFilter());
    // A cancelled dialog gives an empty path: nothing is remembered or read.
    if (path.isEmpty())
        return;
    RememberFileDialogChoice(dialogs, FileDialogKey::TableImport, path);
    importFile(path);
}

void FileImportController::importFile(const QString& path, const QString& sheet)
{
    QString chosenSheet = sheet;
    // With no sheet given, the user is asked only when the file has more than one sheet. Otherwise
    // chosenSheet stays empty.
    if (chosenSheet.isEmpty()) {
        const QStringList sheets = TableFileSheets(path);
        if (sheets.size() > 1) {
            bool ok = false;
            chosenSheet = QInputDialog::getItem(window, Caption(), QStringLiteral("Hoja:"), sheets, 0, false, &ok);
            // Cancelling the sheet choice ends the import.
            if (!ok)
                return;
        }
    }
    // The notice stays up only while the file is read. It is hidden whether or not reading
    // succeeded.
    screen.showWarning(MainScreen::Bar::Samples, QStringLiteral("Leyendo archivo..."));
    const TableReadResult read = ReadTableFile(path, {chosenSheet});
    screen.hideWarning();
    if (!read.table) {
        QMessageBox::warning(window, Caption(), QStringLiteral("No se puede importar el archivo: %1.").arg(read.error));
        return;
    }
    const TableFile& table = *read.table;
    const QString headerKey = HeaderKey(table.header);
    std::optional<ColumnMapping> remembered;
    if (mappings && mappings->mappings.contains(headerKey))
        remembered = MappingFromText(mappings->mappings.value(headerKey), table);
    // The guess is made in every case. It is preselected in the window when nothing is remembered,
    // and it is what the long-table test judges.
    const ColumnMapping guess = GuessColumnMapping(table);

    const QLocale locale;
    // Only a file with no remembered mapping whose guess does not look long skips the window. A
    // remembered mapping always opens it, preselected.
    if (!remembered && !LooksLikeLongTable(table, guess)) {
        taxaEntry.importText(WideTableText(table, locale), TableFileImportBounds);
        return;
    }

    ColumnMappingDialog mappingWindow(table, remembered.value_or(guess), locale, window);
    if (mappingWindow.exec() != QDialog::Accepted) {
        screen.showWarning(MainScreen::Bar::Samples, QStringLiteral("Operación cancelada"));
        return;
    }
    // The mapping is stored only once the window is accepted, so cancelling leaves the memory as
    // it was.
    if (mappings)
        mappings->mappings.insert(headerKey, MappingToText(mappingWindow.mapping(), table.header));
    const LongTableConversion& conversion = mappingWindow.conversion();
    // The converted table starts with its station codes: no row of it is a title.
    QCheckBox* titles = taxaEntry.assistant()->titlesBox;
    const bool titlesBefore = titles->isChecked();
    // The titles box is unticked and locked for this import, then unlocked and restored to the
    // user's own setting.
    titles->setChecked(false);
    titles->setEnabled(false);
    // When the conversion gives no quantification type, 3 is passed.
    taxaEntry.importText(conversion.text, TableFileImportBounds, conversion.quantificationType.value_or(3));
    titles->setEnabled(true);
    titles->setChecked(titlesBefore);
}
