/*
 * Links the samples and stations tabs to the sample-lines logic. It covers the taxa selector that
 * picks a taxon for the current sample, quantity edits and line removal in the grid, pasting and
 * file import through the assistant dialog, and copying stations, samples, lines and results to
 * the clipboard. Both imports take one path: pasteText or importText builds an ImportSession, and
 * reviewAndWrite takes it through the assistant's review, a plan and a single undoable write. The
 * taxa tree source is created by the first loadTaxaTree and only reloaded afterwards; before that,
 * rebuildTree does nothing. The assistant dialog is made on first use and kept.
 */
#include "ui/main/TaxaEntryController.h"

#include "rules/EditNames.h"
#include "store/EditHistory.h"

#include "export/ClipboardExport.h"
#include "import/ClipboardImport.h"
#include "import/ImportPlan.h"
#include "import/ImportTexts.h"
#include "rules/CopySets.h"
#include "rules/SampleCommands.h"
#include "ui/assistant/ClipboardReview.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/common/DataGrid.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/SampleLinesGrid.h"
#include "ui/main/StationsTab.h"
#include "ui/main/TaxaSelector.h"
#include "ui/main/WarningPanel.h"
#include "ui/results/ResultsPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The text shown in the samples warning bar while a copy runs.
QString copyingText() { return QStringLiteral("Copiando datos..."); }

// The rows selected in a grid, in the table's order.
QList<int> selectedRows(DataGrid* grid)
{
    QList<int> rows;
    if (QItemSelectionModel* selection = grid->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            rows.append(index.row());
    }
    // Picking row 5 and then row 2 gives [2, 5], so rows.last() is the selected row lowest in the
    // table.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TaxaEntryController::TaxaEntryController(MainData& d, RecordRules& rules, const AppSettings& s, MainScreen& sc,
                                         StationsTab& stations, SamplesTab& samples, ResultsPanel& results,
                                         WarningPanel& warning, QObject* parent)
    : QObject(parent), data(d), rules(rules), settings(s), screen(sc), stationsTab(stations), samplesTab(samples),
      resultsPanel(results), warningPanel(warning), sampleLines(d, rules, sc)
{
    setObjectName(QStringLiteral("TaxaEntryController"));
    // Created without a parent; addWidget below places it in the tab's layout.
    selectorWidget = new TaxaSelector;
    samplesTab.taxaSelectorArea()->addWidget(selectorWidget, 1);
    connect(selectorWidget, &TaxaSelector::filterChanged, this, &TaxaEntryController::onFilterChanged);
    connect(selectorWidget, &TaxaSelector::mostUsedClicked, this, &TaxaEntryController::onMostUsedClicked);
    connect(selectorWidget->tree(), &TaxaTreeView::pressed, this, &TaxaEntryController::onTaxonPressed);

    // The lines grid is a view: what the user types into it or deletes from it is
    // written by the lines' commands.
    data.lines.setQuantityWriter(
        [this](int lineId, const QVariant& quantity) { sampleLines.commands().changeQuantity(lineId, quantity); });
    // The tab gets a callback, so the delete action runs the lines' command without the tab
    // holding the commands.
    samplesTab.setLineRemover([this] { sampleLines.commands().removeCurrent(); });
    connect(samplesTab.removeAllButton(), &QPushButton::clicked, this, &TaxaEntryController::onRemoveAllClicked);
    connect(samplesTab.pasteButton(), &QPushButton::clicked, this, &TaxaEntryController::onPasteClicked);
    connect(samplesTab.copyLinesButton(), &QPushButton::clicked, this, &TaxaEntryController::onCopyLinesClicked);
    connect(stationsTab.relatedPanel()->copyButton(), &QToolButton::clicked, this,
            &TaxaEntryController::onCopyStationsClicked);
    connect(samplesTab.relatedPanel()->copyButton(), &QToolButton::clicked, this,
            &TaxaEntryController::onCopySamplesClicked);
    connect(resultsPanel.copyButton(), &QToolButton::clicked, this, &TaxaEntryController::onCopyResultsClicked);
}

TaxaEntryController::~TaxaEntryController() = default;

ClipboardAssistant* TaxaEntryController::assistant()
{
    // A dialog of the main window, which holds the samples tab.
    if (!assistantDialog)
        assistantDialog = new ClipboardAssistant(samplesTab.window());
    return assistantDialog;
}

// ---- taxa selector ---------------------------------------------------------------

void TaxaEntryController::loadTaxaTree()
{
    // The first call creates the source and later calls reload it; either way the tree is filled
    // afresh.
    if (!source)
        source = std::make_unique<TaxaTreeSource>(data.connection);
    else
        source->reload();
    rebuildTree();
}

void TaxaEntryController::rebuildTree()
{
    if (!source)
        return;
    // Fills the tree from the source, narrowed by the most-used check and the filter text.
    selectorWidget->tree()->fill(
        source->tree(selectorWidget->mostUsedCheck()->isChecked(), selectorWidget->filterEdit()->text()));
}

void TaxaEntryController::onFilterChanged()
{
    // Every keystroke filters the rows already read.
    rebuildTree();
}

void TaxaEntryController::onMostUsedClicked()
{
    // The most used taxa change as lines are added: read the source again.
    if (source)
        source->reload();
    rebuildTree();
}

void TaxaEntryController::onTaxonPressed()
{
    std::optional<int> taxon;
    // Only a node whose text holds '#' yields a taxon ID; any other node leaves taxon empty for
    // PickTaxonForSample.
    if (QTreeWidgetItem* node = selectorWidget->tree()->selectedTaxon(); node && node->text(0).contains(QLatin1Char('#')))
        taxon = TaxonIdFromNodeText(node->text(0));
    // Focus moves to the lines grid only when the pick succeeds.
    if (PickTaxonForSample(sampleLines, data.samples, settings, screen, taxon))
        samplesTab.linesGrid()->setFocus();
}

void TaxaEntryController::onRemoveAllClicked()
{
    sampleLines.removeAllLines();
}

// ---- clipboard import ------------------------------------------------------------

QList<LinesGridColumn> TaxaEntryController::visibleLinesColumns() const
{
    QList<LinesGridColumn> columns;
    const SampleLinesGrid* grid = samplesTab.linesGrid();
    const QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        // Columns narrower than 60 pixels are reported as 60, so a 40-pixel column counts as 60.
        columns.append({model->headerData(c, Qt::Horizontal).toString(), std::max(grid->columnWidth(c), 60)});
    }
    return columns;
}

void TaxaEntryController::showProgress(const QString& text)
{
    screen.showWarning(MainScreen::Bar::Samples, text);
    // repaint, not update, paints the text at once, before the work that follows holds up the
    // event loop.
    warningPanel.repaint();
}

void TaxaEntryController::onPasteClicked()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard, or with empty text, nothing happens.
    const QString text = clipboard ? clipboard->text() : QString();
    if (text.isEmpty())
        return;
    pasteText(text);
}

void TaxaEntryController::pasteText(const QString& text)
{
    const Database& db = data.connection;
    ImportSession session(db, text, visibleLinesColumns());
    reviewAndWrite(session);
}

void TaxaEntryController::importText(const QString& text, const ImportBounds& bounds, int newSampleType)
{
    // Only the file path passes the default locale and the bounds; the paste path leaves them to
    // the session.
    ImportSession session(data.connection, text, visibleLinesColumns(), QLocale(), bounds);
    reviewAndWrite(session, newSampleType, true);
}

void TaxaEntryController::reviewAndWrite(ImportSession& session, int newSampleType, bool fromFile)
{
    const Database& db = data.connection;
    // The target is set on the session before the review, so the assistant checks the grid against
    // the current sample.
    ImportTarget target = sampleLines.importTarget();
    target.newSampleType = newSampleType;
    session.setTarget(target);
    const std::optional<ImportGrid> grid =
        ReviewClipboardImport(*assistant(), session, [this](const QString& t) { showProgress(t); });
    if (!grid)
        return;
    showProgress(ImportTexts::inserting());
    // Samples that exist already with the same station and date are skipped unless the
    // user chose in the assistant to create them again.
    target = sampleLines.importTarget();
    target.newSampleType = newSampleType;
    ImportPlan plan = BuildImportPlan(*grid, db, QLocale(), target);
    // The duplicate choice made in the assistant replaces whatever the plan held.
    plan.duplicates = assistant()->duplicatePolicy();
    // A database failure leaves nothing written and reaches the user as an error box.
    // The whole paste is one edit, undone as one.
    EditScope edit(data.samples.editHistory(), QString());
    const ImportOutcome outcome = sampleLines.writeImport(plan);
    // The label is chosen after the write, because it counts what was actually written: 3 samples
    // created give a label counting 3.
    if (plan.multiSample)
        edit.setLabel(fromFile ? EditNames::importedSamples(outcome.samplesCreated)
                               : EditNames::pastedSamples(outcome.samplesCreated));
    else
        edit.setLabel(EditNames::pastedLines(outcome.linesAdded));
    // The undo entry is closed before any warning appears, so the warning does not fall inside the
    // edit.
    edit.finish();
    // A message from the write takes precedence over the count of skipped samples.
    if (!outcome.message.isEmpty())
        screen.showWarning(MainScreen::Bar::Samples, outcome.message);
    else if (outcome.samplesSkipped > 0)
        screen.showWarning(MainScreen::Bar::Samples,
                           ImportTexts::samplesSkipped(outcome.samplesSkipped, DuplicateBasis(plan)));
}

// ---- clipboard export ------------------------------------------------------------

void TaxaEntryController::onCopyStationsClicked()
{
    showProgress(copyingText());
    StationRecords& stations = data.stations;
    // What the user typed into the current station counts, as when leaving it.
    stations.checkBrowseMode();
    QList<int> rows;
    // With the side list hidden, no rows are passed, even if some were selected before it was
    // hidden.
    if (!stationsTab.sideListPanel()->isHidden())
        rows = selectedRows(stationsTab.stationsGrid());
    CopyRecordsToClipboard(StationsToCopy(stations, rows));
    // Clears the copying text once the clipboard holds the records.
    screen.hideWarning();
}

void TaxaEntryController::onCopySamplesClicked()
{
    showProgress(copyingText());
    SampleRecords& samples = data.samples;
    QList<int> rows;
    if (!samplesTab.sideListPanel()->isHidden())
        rows = selectedRows(samplesTab.samplesGrid());
    if (!rows.isEmpty()) {
        // The samples table ends on the last sample selected.
        samples.moveTo(rows.last());
    } else {
        // The stored results of the current sample are brought up to date first.
        RecalculateSample(samples, rules, screen);
    }
    CopyRecordsToClipboard(SamplesToCopy(samples, rows));
    screen.hideWarning();
}

void TaxaEntryController::onCopyLinesClicked()
{
    // The quantity column is copied only while it is shown in the grid.
    CopySampleLinesToClipboard(data.lines, !samplesTab.linesGrid()->isColumnHidden(SampleLinesModel::Quantity));
}

void TaxaEntryController::onCopyResultsClicked()
{
    QTableWidget* table = resultsPanel.grid();
    QList<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            // A cell without an item is copied as an empty string, so every row has the table's
            // column count.
            row << (item ? item->text() : QString());
        }
        rows << row;
    }
    QList<int> widths;
    for (int c = 0; c < table->columnCount(); ++c)
        widths << (table->isColumnHidden(c) ? 0 : table->columnWidth(c));
    CopyResultsToClipboard(resultsPanel.caption(), resultsPanel.indexPanel()->valueText(), resultsPanel.indexPanel()->classWord(),
                           rows, widths);
}
