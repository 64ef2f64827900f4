/*
 * Runs the summary report dialog. fillLists fills the station and campaign checklists and the
 * period from the database, and the radio buttons choose which sample filter is editable.
 * selection turns the controls into a SummarySelection. makeReport builds and lays out the report
 * from it and puts the counts in the status line. Preview and save both reject a reversed period
 * first. Save asks for the path before building the report, so a cancelled dialog costs nothing.
 */
#include "ui/summary/SummaryReportDialog.h"

#include "report/ReportExport.h"
#include "report/SummaryReport.h"
#include "settings/AppSettings.h"
#include "settings/DialogMemory.h"
#include "store/Database.h"
#include "store/SampleStore.h"
#include "store/StationStore.h"
#include "ui/common/ScreenFit.h"
#include "ui/main/LabHeaderForReports.h"
#include "ui/report/ReportPreviewWindow.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Items can be enabled and checked but not selected; their checked state and the UserRole data are
// all selection() reads.
QListWidgetItem* checkItem(QListWidget* list, const QString& text, const QVariant& data)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, data);
    return item;
}

QPushButton* tickAllButton(const QString& text, QListWidget* list, Qt::CheckState state, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The list is the connection's context, so the connection ends when the list is destroyed.
    QObject::connect(button, &QPushButton::clicked, list, [list, state] {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(state);
    });
    return button;
}

} // namespace

SummaryReportDialog::SummaryReportDialog(const Database& database, const AppSettings& appSettings,
                                         const SummaryMapTiles& mapTiles, QWidget* parent, DialogMemory* dialogMemory)
    : QDialog(parent), db(database), settings(appSettings), tiles(mapTiles), memory(dialogMemory)
{
    setObjectName(QStringLiteral("SummaryReportDialog"));
    setWindowTitle(QStringLiteral("Informe resumen"));
    auto* layout = new QVBoxLayout(this);

    auto* stationsBox = new QGroupBox(QStringLiteral("Estaciones (ninguna marcada: todas las que tienen muestras)"), this);
    auto* stationsLayout = new QVBoxLayout(stationsBox);
    stations = new QListWidget(stationsBox);
    stations->setObjectName(QStringLiteral("stationsList"));
    stationsLayout->addWidget(stations);
    auto* stationButtons = new QHBoxLayout;
    stationButtons->addWidget(tickAllButton(QStringLiteral("Marcar todas"), stations, Qt::Checked, stationsBox));
    stationButtons->addWidget(tickAllButton(QStringLiteral("Desmarcar todas"), stations, Qt::Unchecked, stationsBox));
    stationButtons->addStretch(1);
    stationsLayout->addLayout(stationButtons);
    layout->addWidget(stationsBox, 3);

    auto* samplesBox = new QGroupBox(QStringLiteral("Muestras"), this);
    auto* samplesLayout = new QGridLayout(samplesBox);
    allRadio = new QRadioButton(QStringLiteral("Todas"), samplesBox);
    allRadio->setObjectName(QStringLiteral("allSamplesRadio"));
    byCampaignRadio = new QRadioButton(QStringLiteral("De las campañas:"), samplesBox);
    byCampaignRadio->setObjectName(QStringLiteral("campaignRadio"));
    byPeriodRadio = new QRadioButton(QStringLiteral("Del periodo:"), samplesBox);
    byPeriodRadio->setObjectName(QStringLiteral("periodRadio"));
    campaigns = new QListWidget(samplesBox);
    campaigns->setObjectName(QStringLiteral("campaignsList"));
    from = new QDateEdit(samplesBox);
    from->setObjectName(QStringLiteral("fromDate"));
    to = new QDateEdit(samplesBox);
    to->setObjectName(QStringLiteral("toDate"));
    for (QDateEdit* edit : {from, to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    // Defaults from the start of the current year to today; fillLists replaces them when the
    // samples have a valid date span.
    from->setDate(QDate(QDate::currentDate().year(), 1, 1));
    to->setDate(QDate::currentDate());
    samplesLayout->addWidget(allRadio, 0, 0, 1, 4);
    samplesLayout->addWidget(byCampaignRadio, 1, 0, Qt::AlignTop);
    samplesLayout->addWidget(campaigns, 1, 1, 1, 3);
    samplesLayout->addWidget(byPeriodRadio, 2, 0);
    samplesLayout->addWidget(new QLabel(QStringLiteral("desde"), samplesBox), 2, 1, Qt::AlignRight);
    auto* dates = new QHBoxLayout;
    dates->addWidget(from);
    dates->addWidget(new QLabel(QStringLiteral("hasta"), samplesBox));
    dates->addWidget(to);
    dates->addStretch(1);
    samplesLayout->addLayout(dates, 2, 2, 1, 2);
    allRadio->setChecked(true);
    layout->addWidget(samplesBox, 2);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusLabel"));
    status->setWordWrap(true);
    layout->addWidget(status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    previewTool = new QPushButton(QStringLiteral("Previsualizar"), this);
    previewTool->setObjectName(QStringLiteral("previewButton"));
    saveTool = new QPushButton(QStringLiteral("Guardar PDF…"), this);
    saveTool->setObjectName(QStringLiteral("savePdfButton"));
    auto* closeTool = new QPushButton(QStringLiteral("Cerrar"), this);
    closeTool->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(previewTool);
    buttons->addWidget(saveTool);
    buttons->addWidget(closeTool);
    layout->addLayout(buttons);

    connect(previewTool, &QPushButton::clicked, this, &SummaryReportDialog::onPreviewClicked);
    connect(saveTool, &QPushButton::clicked, this, &SummaryReportDialog::onSaveClicked);
    connect(closeTool, &QPushButton::clicked, this, &QDialog::reject);
    for (QRadioButton* radio : {allRadio, byCampaignRadio, byPeriodRadio})
        connect(radio, &QRadioButton::toggled, this, &SummaryReportDialog::updateControls);

    fillLists();
    updateControls();
    resize(560, 620);
    KeepWindowOnScreen(this);
}

void SummaryReportDialog::fillLists()
{
    for (const Station& station : StationStore(db).all(StationStore::Order::ByCode))
        checkItem(stations, station.code + QStringLiteral(" — ") + station.name, station.id);
    for (const QString& campaign : SummaryCampaigns(db))
        checkItem(campaigns, campaign, campaign);
    // A database without campaigns has nothing to choose there.
    byCampaignRadio->setEnabled(campaigns->count() > 0);
    // The period starts as the one the samples span.
    const auto [first, last] = SampleStore(db).dateSpan();
    if (first.isValid() && last.isValid()) {
        from->setDate(first);
        to->setDate(last);
    }
}

void SummaryReportDialog::updateControls()
{
    campaigns->setEnabled(byCampaignRadio->isChecked());
    from->setEnabled(byPeriodRadio->isChecked());
    to->setEnabled(byPeriodRadio->isChecked());
}

SummarySelection SummaryReportDialog::selection() const
{
    SummarySelection s;
    for (int i = 0; i < stations->count(); ++i)
        if (stations->item(i)->checkState() == Qt::Checked)
            s.stationIds << stations->item(i)->data(Qt::UserRole).toInt();
    // Campaigns are read only under the campaign radio, and the dates only under the period radio.
    // With "Todas" neither is set.
    if (byCampaignRadio->isChecked()) {
        for (int i = 0; i < campaigns->count(); ++i)
            if (campaigns->item(i)->checkState() == Qt::Checked)
                s.campaigns << campaigns->item(i)->data(Qt::UserRole).toString();
    } else if (byPeriodRadio->isChecked()) {
        s.from = from->date();
        s.to = to->date();
    }
    return s;
}

ReportLayout SummaryReportDialog::makeReport()
{
    SummaryLayoutOptions options;
    options.locale = QLocale();
    options.lab = LabHeaderForReports(settings, this);
    // The override cursor is restored on both the error path and the normal path, since each
    // override must be matched by one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SummaryReport report;
    try {
        report = MakeSummaryReport(db, selection(), tiles, options);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        // An empty layout is the failure signal; both callers return when it has no pages.
        return {};
    }
    QApplication::restoreOverrideCursor();
    int samples = 0;
    // The status counts the samples of all rows; rows with 3 and 5 samples give 8.
    for (const SummaryRow& row : report.table.rows)
        samples += row.samples;
    status->setText(QStringLiteral("%1 estaciones, %2 columnas, %3 muestras, %4 páginas.")
                        .arg(report.table.rows.size())
                        .arg(report.table.columns.size())
                        .arg(samples)
                        .arg(report.layout.pages.size()));
    return report.layout;
}

ReportPreviewWindow* SummaryReportDialog::previewWindow()
{
    // Created on first use with this dialog as parent, then reused, so later previews keep the
    // same window and its dialog memory.
    if (!preview) {
        preview = new ReportPreviewWindow(this);
        preview->setDialogMemory(memory);
    }
    return preview;
}

void SummaryReportDialog::onPreviewClicked()
{
    if (byPeriodRadio->isChecked() && from->date() > to->date()) {
        status->setText(QStringLiteral("La fecha de inicio es posterior a la final."));
        return;
    }
    const ReportLayout layout = makeReport();
    if (layout.pages.isEmpty())
        return;
    ReportPreviewWindow* window = previewWindow();
    window->setReport(layout);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    // exec() keeps the dialog waiting until the preview window closes.
    window->exec();
}

QString SummaryReportDialog::askForFile()
{
    // A chooser set with setFileChooser replaces the file dialog, and the chosen folder is not
    // remembered then.
    if (chooseFile)
        return chooseFile();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar informe resumen"),
                                                      FileDialogStartFolder(memory, FileDialogKey::ReportPdf),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        RememberFileDialogChoice(memory, FileDialogKey::ReportPdf, path);
    return path;
}

void SummaryReportDialog::onSaveClicked()
{
    if (byPeriodRadio->isChecked() && from->date() > to->date()) {
        status->setText(QStringLiteral("La fecha de inicio es posterior a la final."));
        return;
    }
    QString path = askForFile();
    if (path.isEmpty())
        return;
    // The extension test ignores case: "informe" becomes "informe.pdf", and "INFORME.PDF" stays as
    // it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    const ReportLayout layout = makeReport();
    if (layout.pages.isEmpty())
        return;
    const ReportExportResult result = WriteReportPdf(layout, path);
    if (!result.ok) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("No se ha guardado el informe: %1").arg(result.error));
        return;
    }
    // The saved path is appended to the counts that makeReport just wrote into the status line.
    status->setText(status->text() + QStringLiteral(" Guardado en %1").arg(path));
}
