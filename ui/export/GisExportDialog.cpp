/*
 * Lets the user pick a file, one of four GIS formats and whether a samples layer goes along, then
 * runs ExportGisLayers as an ExportJobFor through the shared ExportJobRunner and reports the
 * outcome. The format list and the file's suffix follow each other: choosing a format rewrites the
 * suffix, and typing a known suffix selects its format. onExportClicked stays inside runner->run()
 * while the job works, then closes, stays for another try or shows a message, depending on the
 * outcome. reject() goes through the runner, so leaving during an export asks the job to stop
 * instead of closing at once.
 */
#include "ui/export/GisExportDialog.h"

#include "export/ExportJob.h"
#include "settings/DialogMemory.h"
#include "store/Database.h"
#include "ui/export/ExportJobRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One entry of the format list; its position in formatChoices is both the combo index and the
// file-dialog filter index, and onBrowseClicked relies on the two matching.
struct FormatChoice {
    GisFormat format;
    const char* caption; // in the format list
    const char* filter;  // in the file dialog
};

// The combo items and the dialog filters are both built from this array in this order, so index i
// names the same format in both; GeoPackage comes first, matching the default name
// estaciones.gpkg.
const FormatChoice formatChoices[] = {
    {GisFormat::GeoPackage, "GeoPackage (.gpkg)", "GeoPackage (*.gpkg)"},
    {GisFormat::GeoJson, "GeoJSON (.geojson)", "GeoJSON (*.geojson)"},
    {GisFormat::Shapefile, "Shapefile (.shp)", "Shapefile (*.shp)"},
    {GisFormat::Kml, "KML (.kml, Google Earth)", "KML (*.kml)"},
};

// Only exactly one takes the singular: Plural(1, "estación", "estaciones") gives "1 estación",
// while 0 or 3 give "0 estaciones" or "3 estaciones".
QString Plural(qint64 n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

GisExportDialog::GisExportDialog(const Database& db, QWidget* parent, DialogMemory* memory)
    : QDialog(parent), db(db), memory(memory)
{
    setObjectName(QStringLiteral("GisExportDialog"));
    setWindowTitle(QStringLiteral("Exportar capa SIG"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Las estaciones como puntos (WGS 84) con el índice de su última "
                                                "muestra, para QGIS u otro SIG."),
                                 this));

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("Formato:"), this));
    formatCombo = new QComboBox(this);
    formatCombo->setObjectName(QStringLiteral("formatCombo"));
    for (const FormatChoice& c : formatChoices)
        formatCombo->addItem(QString::fromUtf8(c.caption), int(c.format));
    formatRow->addWidget(formatCombo, 1);
    layout->addLayout(formatRow);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Archivo:"), this));
    // Starts in the folder kept under FileDialogKey::ResultsExport, the same key
    // ResultsExportDialog uses, so both exports open where either last saved.
    fileField = new QLineEdit(
        QDir(FileDialogStartFolder(memory, FileDialogKey::ResultsExport)).filePath(QStringLiteral("estaciones.gpkg")),
        this);
    fileField->setObjectName(QStringLiteral("fileEdit"));
    fileField->setMinimumWidth(360);
    fileRow->addWidget(fileField, 1);
    auto* browseButton = new QPushButton(QStringLiteral("Examinar…"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    fileRow->addWidget(browseButton);
    layout->addLayout(fileRow);

    samplesCheck = new QCheckBox(QStringLiteral("Incluir una capa de muestras (un punto por muestra con sus métricas; "
                                                "en GeoJSON y Shapefile, un segundo archivo terminado en -muestras)"),
                                 this);
    samplesCheck->setObjectName(QStringLiteral("samplesCheck"));
    layout->addWidget(samplesCheck);

    auto* buttons = new QDialogButtonBox(this);
    acceptButton = buttons->addButton(QStringLiteral("Exportar"), QDialogButtonBox::AcceptRole);
    acceptButton->setObjectName(QStringLiteral("exportButton"));
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &GisExportDialog::onBrowseClicked);
    connect(acceptButton, &QPushButton::clicked, this, &GisExportDialog::onExportClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated fires only on the user's own choice, not on the setCurrentIndex done in
    // onFileEdited, so following a typed suffix never loops back into rewriting the name.
    connect(formatCombo, &QComboBox::activated, this, &GisExportDialog::onFormatChosen);
    // textChanged also fires on the setText calls in onFormatChosen and onBrowseClicked, so the
    // combo and the Exportar button follow every change of the name.
    connect(fileField, &QLineEdit::textChanged, this, &GisExportDialog::onFileEdited);
    // The runner takes this dialog as its QObject parent and is deleted with it.
    runner = new ExportJobRunner(*this, QStringLiteral("Exportando la capa SIG…"));
}

// Choosing a format gives the file name that format's suffix.
void GisExportDialog::onFormatChosen()
{
    const auto format = GisFormat(formatCombo->currentData().toInt());
    const QString path = fileField->text().trimmed();
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix: "/d/capa.gpkg" with GeoJSON chosen becomes
    // "/d/capa.geojson"; a path GisFormatOf does not recognize is kept whole, so "/d/capa" becomes
    // "/d/capa.geojson".
    const QString base = GisFormatOf(path) ? info.dir().filePath(info.completeBaseName()) : path;
    fileField->setText(base + QLatin1Char('.') + GisFormatSuffix(format));
}

// A name typed with a known suffix shows its format; one without any suffix is
// written as the format chosen.
void GisExportDialog::onFileEdited()
{
    const QString path = fileField->text().trimmed();
    const std::optional<GisFormat> format = GisFormatOf(path);
    if (format)
        formatCombo->setCurrentIndex(formatCombo->findData(int(*format)));
    // Export is allowed for a known suffix or none at all (the format chosen is added then):
    // "capa" and "capa.kml" enable it, "capa.txt" or an empty field do not.
    acceptButton->setEnabled(!path.isEmpty() && (format || QFileInfo(path).suffix().isEmpty()));
}

void GisExportDialog::onBrowseClicked()
{
    QStringList filters;
    for (const FormatChoice& c : formatChoices)
        filters << QString::fromUtf8(c.filter);
    // The filter preselected in the file dialog is the one at the combo's index, i.e. the format
    // currently chosen.
    QString filter = filters.at(formatCombo->currentIndex());
    QString path = QFileDialog::getSaveFileName(this, windowTitle(), fileField->text(), filters.join(QStringLiteral(";;")),
                                                &filter);
    if (path.isEmpty())
        return;
    RememberFileDialogChoice(memory, FileDialogKey::ResultsExport, path);
    // A name typed without its suffix takes that of the type chosen.
    if (!GisFormatOf(path))
        path += QLatin1Char('.') + GisFormatSuffix(formatChoices[std::max(0, int(filters.indexOf(filter)))].format);
    fileField->setText(path);
}

void GisExportDialog::onExportClicked()
{
    QString path = fileField->text().trimmed();
    // Same rule as onFileEdited: a name with no suffix is written as the format in the combo, e.g.
    // "estaciones" with KML chosen becomes "estaciones.kml".
    if (!GisFormatOf(path))
        path += QLatin1Char('.') + GisFormatSuffix(GisFormat(formatCombo->currentData().toInt()));
    // memory may be null; then nothing is kept for the next time.
    if (memory)
        memory->rememberFile(FileDialogKey::ResultsExport, path);
    GisExportOptions options;
    options.samples = samplesCheck->isChecked();
    // The layers are read in a thread of its own, so that this window and the
    // program's keep answering (and "Detener" with them) however long it takes.
    ExportJobFor<GisExportOutcome> job(db.filePath(), [path, options](const Database& connection, const ExportProgress& progress) {
        // The worker reaches the database only through the connection the job passes in, and path
        // and options are captured by value, so the thread uses nothing of this dialog.
        return ExportGisLayers(connection, path, options, progress);
    });
    // Disabled so a second click cannot start another export while run() keeps events flowing;
    // onFileEdited afterwards sets it again from the file name.
    acceptButton->setEnabled(false);
    // Returns only once the job has ended and its progress window is gone; meanwhile reject() may
    // be called and ask the job to stop.
    runner->run(job);
    onFileEdited();
    // A reference into job, which lives until this method returns.
    const GisExportOutcome& outcome = job.outcome();
    // The window was left during the export: no message is shown and it closes through
    // QDialog::reject, since the runner has no job left to stop.
    if (runner->leaving()) {
        QDialog::reject();
        return;
    }
    if (outcome.cancelled)
        return; // stopped: nothing written, the window stays for another try
    // Information for success, Warning for failure; only success accepts, so after a failure the
    // window stays and the user can change the file and try again.
    QMessageBox box(outcome.ok ? QMessageBox::Information : QMessageBox::Warning, windowTitle(),
                    OutcomeText(outcome, options.samples), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("gisOutcomeBox"));
    box.exec();
    if (outcome.ok)
        accept();
}

void GisExportDialog::reject()
{
    // stopForLeaving answers false when no job runs, and the window closes at once; otherwise it
    // only asks the job to stop and onExportClicked closes the window after run() returns.
    if (!runner->stopForLeaving())
        QDialog::reject();
}

QString GisExportDialog::OutcomeText(const GisExportOutcome& outcome, bool samples)
{
    if (!outcome.ok)
        return QStringLiteral("No se ha exportado nada: %1.").arg(outcome.error);
    // With 12 stations, 30 samples, samples asked and two files: "Exportadas 12 estaciones y 30
    // muestras a:" followed by each file on its own line.
    QString text = QStringLiteral("Exportadas ") + Plural(outcome.stations, "estación", "estaciones");
    if (samples)
        text += QStringLiteral(" y ") + Plural(outcome.samples, "muestra", "muestras");
    text += QStringLiteral(" a:\n") + outcome.files.join(QLatin1Char('\n'));
    QStringList left;
    // Only nonzero counts are listed, and unlocated samples only when the samples layer was asked
    // for; 2 stations and 1 sample give "Sin coordenadas, no incluidas: 2 estaciones y 1 muestra."
    if (outcome.unlocatedStations)
        left << Plural(outcome.unlocatedStations, "estación", "estaciones");
    if (samples && outcome.unlocatedSamples)
        left << Plural(outcome.unlocatedSamples, "muestra", "muestras");
    if (!left.isEmpty())
        text += QStringLiteral("\n\nSin coordenadas, no incluidas: %1.").arg(left.join(QStringLiteral(" y ")));
    return text;
}
