/*
 * Builds one control per metadata item, keeps them in controls by item key, fills them with
 * fillFromDatabase and reads them back with typedMetadata. Exporting first saves the metadata,
 * makes sure the dataset has an identifier and refreshes the form. It then runs the export through
 * runExport and the ExportJobRunner. Metadata faults end the attempt. Row faults offer a second
 * run with options.anyway set. Closing goes through reject, so a running export is stopped before
 * the window goes.
 */
#include "ui/export/DarwinCoreExportDialog.h"

#include "export/DatasetMetadata.h"
#include "export/ExportJob.h"
#include "store/Database.h"
#include "store/PublicationMetadataStore.h"
#include "ui/export/ExportJobRunner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString zipFilter = QStringLiteral("Archivo Darwin Core (*.zip)");
// A list longer than this is cut, saying how many faults were left unshown.
constexpr int ShownProblems = 25;

} // namespace

DarwinCoreExportDialog::DarwinCoreExportDialog(const Database& db, QWidget* parent) : QDialog(parent), db(db)
{
    setObjectName(QStringLiteral("DarwinCoreExportDialog"));
    setWindowTitle(QStringLiteral("Exportar para GBIF (Darwin Core)"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Un archivo Darwin Core de eventos de muestreo para GBIF y los portales "
                                            "nacionales: una fila por muestra, por línea de taxón y por métrica. Los "
                                            "metadatos se guardan en la base de datos. Los campos con * son obligatorios."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // The items scroll on a small screen, so the window always fits.
    auto* form = new QWidget;
    auto* formLayout = new QFormLayout(form);
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formLayout->setContentsMargins(0, 0, 0, 0);
    for (const MetadataItemInfo& item : MetadataItems()) {
        QWidget* control = nullptr;
        if (item.key == MetadataKey::Licence) {
            auto* combo = new QComboBox(form);
            // An empty first entry with empty data stands for no licence; it is also the fallback
            // when a stored value is not recognised.
            combo->addItem(QString(), QString());
            for (const LicenceInfo& licence : AcceptedLicences())
                combo->addItem(licence.name, licence.code);
            control = combo;
        } else if (item.multiLine) {
            auto* edit = new QPlainTextEdit(form);
            edit->setTabChangesFocus(true);
            // Three lines of text plus 12 pixels: a line spacing of 16 gives 60 pixels.
            edit->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
            control = edit;
        } else {
            control = new QLineEdit(form);
        }
        control->setObjectName(item.key);
        controls.insert(item.key, control);
        // A required item's label ends in " *:", matching the intro's note about the asterisk.
        formLayout->addRow(item.label + (item.required ? QStringLiteral(" *:") : QStringLiteral(":")), control);
    }
    identifierLabel = new QLabel(form);
    identifierLabel->setObjectName(QStringLiteral("identifierLabel"));
    // Read-only but selectable, so the identifier can be copied.
    identifierLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    formLayout->addRow(QStringLiteral("Identificador del conjunto:"), identifierLabel);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(form);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll, 1);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Archivo:"), this));
    fileField = new QLineEdit(
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("dwca.zip")), this);
    fileField->setObjectName(QStringLiteral("fileEdit"));
    fileField->setMinimumWidth(360);
    fileRow->addWidget(fileField, 1);
    auto* browseButton = new QPushButton(QStringLiteral("Examinar…"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    fileRow->addWidget(browseButton);
    layout->addLayout(fileRow);

    auto* buttons = new QDialogButtonBox(this);
    // Only the box's rejected signal is connected, so this button closes the window only through
    // onExportClicked's accept().
    acceptButton = buttons->addButton(QStringLiteral("Exportar"), QDialogButtonBox::AcceptRole);
    acceptButton->setObjectName(QStringLiteral("exportButton"));
    keepButton = buttons->addButton(QStringLiteral("Guardar metadatos"), QDialogButtonBox::ApplyRole);
    keepButton->setObjectName(QStringLiteral("saveButton"));
    buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &DarwinCoreExportDialog::onBrowseClicked);
    connect(acceptButton, &QPushButton::clicked, this, &DarwinCoreExportDialog::onExportClicked);
    connect(keepButton, &QPushButton::clicked, this, &DarwinCoreExportDialog::saveMetadata);
    // The pointer to the virtual QDialog::reject dispatches to this class's override, so "Cerrar"
    // also stops a running export.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Export stays disabled while the file field is blank.
    connect(fileField, &QLineEdit::textChanged, this,
            [this](const QString& text) { acceptButton->setEnabled(!text.trimmed().isEmpty()); });
    fillFromDatabase();
    runner = new ExportJobRunner(*this, QStringLiteral("Exportando el archivo Darwin Core…"));

    // As wide as the form needs, as high as the screen allows.
    resize(640, 680);
}

void DarwinCoreExportDialog::fillFromDatabase()
{
    QMap<QString, QString> stored;
    try {
        stored = ReadPublicationMetadata(db);
    } catch (const DatabaseError&) {
        // Shown empty: saving says why it cannot be kept.
    }
    // A stored language is kept; only a missing one gets the default.
    if (!stored.contains(MetadataKey::Language))
        stored.insert(MetadataKey::Language, DefaultMetadataLanguage);
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const QString value = stored.value(it.key());
        if (auto* line = qobject_cast<QLineEdit*>(it.value()))
            line->setText(value);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(it.value()))
            text->setPlainText(value);
        else if (auto* combo = qobject_cast<QComboBox*>(it.value()))
            combo->setCurrentIndex(std::max(0, combo->findData(LicenceOf(value) ? LicenceOf(value)->code : QString())));
    }
    const QString identifier = stored.value(MetadataKey::Identifier);
    // A placeholder until an export has created the identifier.
    identifierLabel->setText(identifier.isEmpty() ? QStringLiteral("(se crea con la primera exportación)") : identifier);
}

QMap<QString, QString> DarwinCoreExportDialog::typedMetadata() const
{
    QMap<QString, QString> values;
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        if (auto* line = qobject_cast<QLineEdit*>(it.value()))
            values.insert(it.key(), line->text().trimmed());
        else if (auto* text = qobject_cast<QPlainTextEdit*>(it.value()))
            values.insert(it.key(), text->toPlainText().trimmed());
        else if (auto* combo = qobject_cast<QComboBox*>(it.value()))
            values.insert(it.key(), combo->currentData().toString());
    }
    return values;
}

bool DarwinCoreExportDialog::saveMetadata()
{
    try {
        WritePublicationMetadata(db, typedMetadata());
    } catch (const DatabaseError& e) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("No se pueden guardar los metadatos: %1").arg(e.message()));
        // False makes onExportClicked stop before anything is exported.
        return false;
    }
    return true;
}

void DarwinCoreExportDialog::onBrowseClicked()
{
    QString path = QFileDialog::getSaveFileName(this, windowTitle(), fileField->text(), zipFilter);
    if (path.isEmpty())
        return;
    // Case-insensitive: "datos" becomes "datos.zip", while "DATOS.ZIP" is kept as it is.
    if (!path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        path += QStringLiteral(".zip");
    fileField->setText(path);
}

QString DarwinCoreExportDialog::ProblemsText(const QStringList& problems)
{
    QStringList shown = problems.mid(0, ShownProblems);
    if (problems.size() > ShownProblems)
        shown << QStringLiteral("… y %1 más").arg(problems.size() - ShownProblems);
    return shown.join(QLatin1Char('\n'));
}

QString DarwinCoreExportDialog::OutcomeText(const DarwinCoreOutcome& outcome, const QString& path)
{
    if (!outcome.ok)
        return QStringLiteral("No se ha exportado nada: %1.").arg(outcome.error);
    QString text = QStringLiteral("Exportados %1 eventos de muestreo, %2 ocurrencias y %3 medidas a:\n%4")
                       .arg(outcome.events)
                       .arg(outcome.occurrences)
                       .arg(outcome.measurements)
                       .arg(path);
    // The line of left-out samples and rows appears only when at least one was left out.
    if (outcome.leftOutEvents || outcome.leftOutOccurrences)
        text += QStringLiteral("\n\nQuedan fuera %1 muestras y %2 líneas.").arg(outcome.leftOutEvents).arg(outcome.leftOutOccurrences);
    return text;
}

void DarwinCoreExportDialog::onExportClicked()
{
    QString path = fileField->text().trimmed();
    if (!path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".zip");
        // The corrected path is written back, so the field shows the file actually written.
        fileField->setText(path);
    }
    if (!saveMetadata())
        return;
    // A first export makes the dataset's identifier here, through the program's
    // connection: the export's own connection only reads.
    try {
        EnsureDatasetIdentifier(db);
    } catch (const DatabaseError& e) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("No se pueden guardar los metadatos: %1").arg(e.message()));
        return;
    }
    // Reloads the form so the label shows the identifier just made.
    fillFromDatabase();
    DarwinCoreOptions options;
    std::optional<DarwinCoreOutcome> outcome = runExport(path, options);
    if (!outcome)
        return;

    // Missing metadata ends the attempt with only an Ok button. The row faults are listed with the
    // metadata faults, but no second run is offered.
    if (!outcome->metadataProblems.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("No se ha exportado nada: faltan metadatos.\n\n")
                            + ProblemsText(outcome->metadataProblems + outcome->rowProblems),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("dwcaProblemsBox"));
        box.exec();
        return;
    }
    // Offered only when the run failed and listed row faults; a second run with anyway set leaves
    // those rows out.
    if (!outcome->ok && !outcome->rowProblems.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("Estos datos no se pueden publicar; no se ha escrito nada:\n\n")
                            + ProblemsText(outcome->rowProblems),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("dwcaProblemsBox"));
        QPushButton* anyway = box.addButton(QStringLiteral("Exportar sin esas filas"), QMessageBox::AcceptRole);
        anyway->setObjectName(QStringLiteral("anywayButton"));
        box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box.exec();
        if (box.clickedButton() != anyway)
            return;
        options.anyway = true;
        outcome = runExport(path, options);
        if (!outcome)
            return;
    }
    // After a second run, its outcome is the one shown here.
    QMessageBox box(outcome->ok ? QMessageBox::Information : QMessageBox::Warning, windowTitle(),
                    OutcomeText(*outcome, path), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("dwcaOutcomeBox"));
    box.exec();
    // The window closes only after a successful export; on failure it stays for another try.
    if (outcome->ok)
        accept();
}

std::optional<DarwinCoreOutcome> DarwinCoreExportDialog::runExport(const QString& path, const DarwinCoreOptions& options)
{
    // The samples are checked and the archive written in a thread of its own, so that
    // this window and the program's keep answering (and "Detener" with them).
    ExportJobFor<DarwinCoreOutcome> job(db.filePath(), [path, options](const Database& connection, const ExportProgress& progress) {
        return ExportDarwinCoreArchive(connection, path, options, progress);
    });
    // Both buttons stay disabled while run() waits for the job, so no second export or save can
    // start meanwhile.
    acceptButton->setEnabled(false);
    keepButton->setEnabled(false);
    runner->run(job);
    acceptButton->setEnabled(!fileField->text().trimmed().isEmpty());
    keepButton->setEnabled(true);
    // The user closed the window during the run. The export has already stopped, so the base
    // reject closes the window at once without asking the runner again.
    if (runner->leaving()) {
        QDialog::reject();
        return std::nullopt;
    }
    if (job.outcome().cancelled)
        return std::nullopt; // stopped: nothing written, the window stays for another try
    return job.outcome();
}

void DarwinCoreExportDialog::reject()
{
    // stopForLeaving returning true means an export was running and is being stopped; runExport
    // then closes the window once the job has ended. Otherwise the window closes now.
    if (!runner->stopForLeaving())
        QDialog::reject();
}
