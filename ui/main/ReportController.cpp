/*
 * Ties the samples tab's report button to a run that shows a "preparing" warning, gathers sample
 * ids, loads those samples from the connection, lays them out with the lab header and today's
 * date, and shows the layout in a modal preview window. The window is created on first use and
 * reused afterwards. The dialog memory is stored so that a window created later still receives it.
 */
#include "ui/main/ReportController.h"

#include "report/ReportBuilder.h"
#include "report/ReportData.h"
#include "rules/MainData.h"
#include "rules/MainScreen.h"
#include "ui/common/DataGrid.h"
#include "settings/AppSettings.h"
#include "ui/main/LabHeaderForReports.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/WarningPanel.h"
#include "ui/report/ReportPreviewWindow.h"

#include <QItemSelectionModel>
#include <QToolButton>

#include <exception>

ReportController::ReportController(MainData& d, MainScreen& sc, SamplesTab& samples, WarningPanel& warning,
                                   QObject* parent)
    : QObject(parent), data(d), screen(sc), samplesTab(samples), warningPanel(warning)
{
    setObjectName(QStringLiteral("ReportController"));
    connect(samplesTab.reportButton(), &QToolButton::clicked, this, &ReportController::onReportClicked);
}

ReportPreviewWindow* ReportController::previewWindow()
{
    // A dialog of the main window, which holds the samples tab.
    if (!preview) {
        preview = new ReportPreviewWindow(samplesTab.window());
        // Passes on a memory that was set before the window existed.
        preview->setDialogMemory(dialogMemory);
    }
    return preview;
}

void ReportController::setDialogMemory(DialogMemory* memory)
{
    dialogMemory = memory;
    if (preview)
        preview->setDialogMemory(memory);
}

QList<qint64> ReportController::chosenSamples()
{
    QList<qint64> ids;
    SampleRecords& samplesTable = data.samples;
    try {
        QItemSelectionModel* selection = samplesTab.samplesGrid()->selectionModel();
        const QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
        // The selected rows count only while the side list is shown. Otherwise the current record
        // is used, which gives at most one id.
        if (samplesTab.sideListPanel()->isVisible() && !rows.isEmpty()) {
            for (const QModelIndex& row : rows) {
                // moveTo changes the table's current record, and record() then reads that record.
                // A row it cannot reach adds no id.
                if (samplesTable.moveTo(row.row()))
                    ids << samplesTable.record().id;
            }
        } else if (samplesTable.isActive() && !samplesTable.isEmpty()) {
            // The recompute runs before the id is taken, so the stored results that
            // LoadReportSamples reads are current.
            screen.calcMetrics(true);
            ids << samplesTable.record().id;
        }
    } catch (const std::exception&) {
        // Silent, like every failure of the report: what was gathered so far counts.
    }
    return ids;
}

void ReportController::onReportClicked()
{
    warningPanel.showIn(samplesTab.bottomBar(), QStringLiteral("Preparando informe..."));
    warningPanel.setFixedWidth(350);
    // Paints the warning now, because the loading and layout below run without returning to the
    // event loop.
    warningPanel.repaint();
    const QList<qint64> ids = chosenSamples();
    try {
        // The report reads what is stored, never the record being edited.
        const LabHeader lab = appSettings ? LabHeaderForReports(*appSettings, samplesTab.window()) : LabHeader();
        const ReportLayout layout = LayOutReport(LoadReportSamples(data.connection, ids), QLocale(), QDate::currentDate(), lab);
        // An empty layout opens no window.
        if (!layout.pages.isEmpty()) {
            ReportPreviewWindow* window = previewWindow();
            window->setReport(layout);
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
            window->exec();
        }
    } catch (const std::exception&) {
    }
    warningPanel.hide();
    // setFixedWidth set both the minimum and maximum widths. Both are reset so the panel's next
    // use is not held at 350.
    warningPanel.setMinimumWidth(0);
    warningPanel.setMaximumWidth(QWIDGETSIZE_MAX);
}
