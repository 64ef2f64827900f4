/*
 * Builds the results export window: the .xlsx or .csv file, whether taxa lines go along, and the
 * CSV separator, starting from what DialogMemory kept when one is given. updateControls ties the
 * separator box and the Exportar button to the suffix ExportFormatOf recognizes. onExportClicked
 * keeps the choices, runs a ResultsExportJob through the ExportJobRunner, then closes, stays or
 * shows the outcome's message. isExporting, stopExport and setWorkerObserver pass straight to the
 * runner for the program's window.
 */
#include "ui/export/ResultsExportDialog.h"

#include "export/ResultsExport.h"
#include "export/ResultsExportJob.h"
#include "settings/DialogMemory.h"
#include "store/Database.h"
#include "ui/export/ExportJobRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These two strings are both the dialog's filter list and what the chosen filter is compared with
// to pick the suffix, so each must stay the same text in both uses.
const QString xlsxFilter = QStringLiteral("Libro de Excel (*.xlsx)");
const QString csvFilter = QStringLiteral("Texto separado por comas (*.csv)");

} // namespace

ResultsExportDialog::ResultsExportDialog(const Database& db, QWidget* parent, DialogMemory* memory)
    : QDialog(parent), db(db), memory(memory)
{
    setObjectName(QStringLiteral("ResultsExportDialog"));
    setWindowTitle(QStringLiteral("Exportar resultados"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("Una fila por muestra con su estación, sus métricas y el índice."), this));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Archivo:"), this));
    fileField = new QLineEdit(
        QDir(FileDialogStartFolder(memory, FileDialogKey::ResultsExport)).filePath(QStringLiteral("resultados.xlsx")), this);
    fileField->setObjectName(QStringLiteral("fileEdit"));
    fileField->setMinimumWidth(360);
    fileRow->addWidget(fileField, 1);
    auto* browseButton = new QPushButton(QStringLiteral("Examinar…"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    fileRow->addWidget(browseButton);
    layout->addLayout(fileRow);

    linesCheck = new QCheckBox(QStringLiteral("Incluir las líneas de taxones (hoja \"Líneas\", o un segundo archivo "
                                              "terminado en -lineas.csv)"),
                               this);
    linesCheck->setObjectName(QStringLiteral("linesCheck"));
    layout->addWidget(linesCheck);

    auto* separatorBox = new QGroupBox(QStringLiteral("Separador del CSV"), this);
    auto* separatorLayout = new QVBoxLayout(separatorBox);
    commaRadio = new QRadioButton(QStringLiteral("Coma, decimales con punto (R, pandas)"), separatorBox);
    commaRadio->setObjectName(QStringLiteral("commaRadio"));
    semicolonRadio = new QRadioButton(QStringLiteral("Punto y coma, decimales con coma (hoja de cálculo en español)"),
                                      separatorBox);
    semicolonRadio->setObjectName(QStringLiteral("semicolonRadio"));
    // value_or(false): with no memory, or nothing kept yet, the dialog starts with the comma and
    // without lines.
    const bool semicolon = memory && memory->exportSemicolon.value_or(false);
    (semicolon ? semicolonRadio : commaRadio)->setChecked(true);
    linesCheck->setChecked(memory && memory->exportLines.value_or(false));
    separatorLayout->addWidget(commaRadio);
    separatorLayout->addWidget(semicolonRadio);
    layout->addWidget(separatorBox);

    auto* buttons = new QDialogButtonBox(this);
    acceptButton = buttons->addButton(QStringLiteral("Exportar"), QDialogButtonBox::AcceptRole);
    acceptButton->setObjectName(QStringLiteral("exportButton"));
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &ResultsExportDialog::onBrowseClicked);
    connect(acceptButton, &QPushButton::clicked, this, &ResultsExportDialog::onExportClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fileField, &QLineEdit::textChanged, this, &ResultsExportDialog::updateControls);
    runner = new ExportJobRunner(*this, QStringLiteral("Exportando resultados…"));
    // Sets the first state from the default name resultados.xlsx: Exportar enabled, the separator
    // box greyed.
    updateControls();
}

void ResultsExportDialog::updateControls()
{
    const std::optional<ExportFormat> format = ExportFormatOf(fileField->text());
    // The radios' parent is the group box; disabling it greys both, since the separator applies
    // only to CSV.
    commaRadio->parentWidget()->setEnabled(format == ExportFormat::Csv);
    // Export is allowed only when ExportFormatOf recognizes the name, so onExportClicked never has
    // to add a suffix.
    acceptButton->setEnabled(format.has_value());
}

void ResultsExportDialog::onBrowseClicked()
{
    // The dialog opens on the CSV filter only for a .csv name; anything else opens on the workbook
    // filter.
    const bool csv = ExportFormatOf(fileField->text()) == ExportFormat::Csv;
    QString filter = csv ? csvFilter : xlsxFilter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar resultados"), fileField->text(),
                                                xlsxFilter + QStringLiteral(";;") + csvFilter, &filter);
    if (path.isEmpty())
        return;
    RememberFileDialogChoice(memory, FileDialogKey::ResultsExport, path);
    // A name typed without its suffix takes that of the type chosen.
    if (!ExportFormatOf(path))
        path += filter == csvFilter ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    fileField->setText(path);
}

void ResultsExportDialog::rememberChoices()
{
    if (!memory)
        return;
    // The trimmed path is kept, the same one onExportClicked hands to the job.
    memory->rememberFile(FileDialogKey::ResultsExport, fileField->text().trimmed());
    memory->exportLines = linesCheck->isChecked();
    memory->exportSemicolon = semicolonRadio->isChecked();
}

void ResultsExportDialog::onExportClicked()
{
    const QString path = fileField->text().trimmed();
    ExportOptions options;
    options.lines = linesCheck->isChecked();
    options.separator = semicolonRadio->isChecked() ? CsvSeparator::Semicolon : CsvSeparator::Comma;
    // The choices are kept as the export starts, so they are remembered even if it is stopped or
    // fails.
    rememberChoices();

    // The export reads the database in a thread of its own, so that this window and
    // the program's keep answering (and "Detener" with them) however long it takes.
    ResultsExportJob job(db.filePath(), path, options);
    // Disabled while run() keeps events flowing, so no second export can start; updateControls
    // enables it again from the file name.
    acceptButton->setEnabled(false);
    runner->run(job);
    updateControls();

    // A copy of the job's outcome, taken before the window may close.
    const ExportOutcome outcome = job.outcome();
    // The window was left during the export: no message, and the base reject closes it since no
    // job is left to stop.
    if (runner->leaving()) {
        QDialog::reject();
        return;
    }
    if (outcome.cancelled)
        return; // stopped: nothing written, the dialog stays for another try
    // Only success accepts; after a failure the window stays so the file or options can be
    // changed.
    QMessageBox box(outcome.ok ? QMessageBox::Information : QMessageBox::Warning, windowTitle(), OutcomeText(outcome),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("exportOutcomeBox"));
    box.exec();
    if (outcome.ok)
        accept();
}

// With no export running stopForLeaving answers false and the window closes at once.
void ResultsExportDialog::reject()
{
    // Leaving while an export runs stops it; the window goes once it has ended.
    if (!runner->stopForLeaving())
        QDialog::reject();
}

bool ResultsExportDialog::isExporting() const
{
    return runner->isRunning();
}

void ResultsExportDialog::stopExport()
{
    // Blocks until the job has ended; run() then returns in onExportClicked, which finds leaving()
    // true and closes without a message.
    runner->stopAndWait();
}

void ResultsExportDialog::setWorkerObserver(ExportProgress observer)
{
    runner->setWorkerObserver(std::move(observer));
}

QString ResultsExportDialog::OutcomeText(const ExportOutcome& outcome)
{
    if (!outcome.ok)
        return QStringLiteral("No se ha exportado nada: %1.").arg(outcome.error);
    // 1 sample without lines gives "Exportada 1 muestra a:"; 40 samples with 3 lines give
    // "Exportadas 40 muestras con 3 líneas a:", then one file per line.
    QString text = outcome.samples == 1 ? QStringLiteral("Exportada 1 muestra")
                                        : QStringLiteral("Exportadas %1 muestras").arg(outcome.samples);
    if (outcome.lines)
        text += outcome.lines == 1 ? QStringLiteral(" con 1 línea") : QStringLiteral(" con %1 líneas").arg(outcome.lines);
    text += QStringLiteral(" a:\n") + outcome.files.join(QLatin1Char('\n'));
    // Each note becomes its own paragraph, ending in a period added here.
    for (const QString& note : outcome.notes)
        text += QStringLiteral("\n\n") + note + QLatin1Char('.');
    return text;
}
