#include "ui/main/TaxaEntryController.h"

#include "export/ClipboardExport.h"
#include "import/ClipboardImport.h"
#include "import/ImportPlan.h"
#include "import/ImportTexts.h"
#include "store/DataSetModel.h"
#include "ui/assistant/ClipboardReview.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/common/DataGrid.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/main/SamplesTab.h"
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

QString copyingText() { return QStringLiteral("Copiando datos..."); }
QString notEditingText() { return QStringLiteral("No se encuentra en modo edición."); }

// The rows selected in a grid, in the table's order.
QList<int> selectedRows(DataGrid* grid)
{
    QList<int> rows;
    if (QItemSelectionModel* selection = grid->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// "Field=value" terms of the selected rows joined by " OR ".
QString filterOfRows(const DataSet& set, const QList<int>& rows, const QString& idField, const QString& filterField)
{
    QStringList terms;
    const int fi = set.fieldIndex(idField);
    for (int row : rows)
        terms << filterField + QLatin1Char('=') + QString::number(set.rowValue(row, fi).toLongLong());
    return terms.join(QStringLiteral(" OR "));
}

} // namespace

TaxaEntryController::TaxaEntryController(MainWindow& w)
    : QObject(&w), window(w), sampleLines(w.data(), w.flags(), w)
{
    SamplesTab* samples = window.samplesTab();
    selectorWidget = new TaxaSelector;
    samples->taxaSelectorArea()->addWidget(selectorWidget, 1);
    connect(selectorWidget, &TaxaSelector::filterChanged, this, &TaxaEntryController::Edit4Change);
    connect(selectorWidget, &TaxaSelector::mostUsedClicked, this, &TaxaEntryController::CheckBox2Click);
    connect(selectorWidget->tree(), &TaxaTreeView::pressed, this, &TaxaEntryController::TreeView2MouseDown);

    connect(samples->removeAllButton(), &QPushButton::clicked, this, &TaxaEntryController::SpeedButton41Click);
    connect(samples->pasteButton(), &QPushButton::clicked, this, &TaxaEntryController::SpeedButton4Click);
    connect(samples->copyLinesButton(), &QPushButton::clicked, this, &TaxaEntryController::SpeedButton20Click);
    connect(window.stationsTab()->relatedPanel()->copyButton(), &QToolButton::clicked, this,
            &TaxaEntryController::SpeedButton8Click);
    connect(samples->relatedPanel()->copyButton(), &QToolButton::clicked, this, &TaxaEntryController::SpeedButton7Click);
    connect(window.resultsPanel()->copyButton(), &QToolButton::clicked, this, &TaxaEntryController::SpeedButton26Click);
}

TaxaEntryController::~TaxaEntryController() = default;

ClipboardAssistant* TaxaEntryController::assistant()
{
    if (!Form4)
        Form4 = new ClipboardAssistant(&window);
    return Form4;
}

// ---- taxa selector ---------------------------------------------------------------

void TaxaEntryController::loadTaxaTree()
{
    if (!source)
        source = std::make_unique<TaxaTreeSource>(window.data().ADOConnection1);
    else
        source->reload();
    rebuildTree();
}

void TaxaEntryController::rebuildTree()
{
    if (!source)
        return;
    selectorWidget->tree()->fill(
        source->tree(selectorWidget->mostUsedCheck()->isChecked(), selectorWidget->filterEdit()->text()));
}

void TaxaEntryController::Edit4Change()
{
    // Every keystroke filters the rows already read.
    rebuildTree();
}

void TaxaEntryController::CheckBox2Click()
{
    // The most used taxa change as lines are added: read the source again.
    if (source)
        source->reload();
    rebuildTree();
}

void TaxaEntryController::TreeView2MouseDown()
{
    window.hideWarning();
    DataSet& sample = window.data().TabMostra;
    if (window.settings().AutoEdit != 0 && sample.isActive() && sample.state() == DataSetState::Browse)
        sample.edit();
    if (!sample.isEditing()) {
        window.showWarning(MainScreen::Bar::Samples, notEditingText());
        return;
    }
    QTreeWidgetItem* node = selectorWidget->tree()->selectedTaxon();
    if (!node || !node->text(0).contains(QLatin1Char('#')))
        return;
    sampleLines.AddSampleLine(TaxonIdFromNodeText(node->text(0)), 1);
    window.samplesTab()->linesGrid()->setFocus();
}

void TaxaEntryController::SpeedButton41Click()
{
    sampleLines.RemoveAllLines();
}

// ---- clipboard import ------------------------------------------------------------

QList<LinesGridColumn> TaxaEntryController::visibleLinesColumns() const
{
    QList<LinesGridColumn> columns;
    DataGrid* grid = window.samplesTab()->linesGrid();
    DataSetModel* model = grid->dataModel();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        columns.append({model->headerData(c, Qt::Horizontal).toString(), std::max(grid->columnWidth(c), 60)});
    }
    return columns;
}

void TaxaEntryController::showProgress(const QString& text)
{
    window.showWarning(MainScreen::Bar::Samples, text);
    window.warningPanel()->repaint();
}

void TaxaEntryController::SpeedButton4Click()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (text.isEmpty())
        return;
    pasteText(text);
}

void TaxaEntryController::pasteText(const QString& text)
{
    const Database& db = window.data().ADOConnection1;
    ImportSession session(db, text, visibleLinesColumns());
    const std::optional<ImportGrid> grid =
        ReviewClipboardImport(*assistant(), session, [this](const QString& t) { showProgress(t); });
    if (!grid)
        return;
    showProgress(ImportTexts::inserting());
    const ImportPlan plan = BuildImportPlan(*grid, db, QLocale());
    // A database failure leaves nothing written and reaches the user as an error box.
    const ImportOutcome outcome = sampleLines.WriteImport(plan);
    if (!outcome.message.isEmpty())
        window.showWarning(MainScreen::Bar::Samples, outcome.message);
}

// ---- clipboard export ------------------------------------------------------------

void TaxaEntryController::SpeedButton8Click()
{
    showProgress(copyingText());
    MainData& d = window.data();
    DataSet& stations = d.TabEstacions;
    // What the user typed into the current station counts, as when leaving it.
    stations.checkBrowseMode();
    QString filter;
    StationsTab* tab = window.stationsTab();
    if (!tab->sideListPanel()->isHidden())
        filter = filterOfRows(stations, selectedRows(tab->stationsGrid()), QStringLiteral("ID"), QStringLiteral("ID"));
    if (filter.isEmpty())
        filter = QStringLiteral("ID=") + QString::number(stations.asInt(QStringLiteral("ID")));

    // A set of its own over the same columns: the stations table keeps its record and
    // its scroll rules do not run for every station walked.
    QStringList names;
    for (const FieldInfo& f : stations.fields())
        names << f.name;
    DataSet copy(d.ADOConnection1, stations.source());
    copy.setFieldNames(names);
    copy.setReadOnly(true);
    copy.setFilter(filter);
    copy.setFiltered(true);
    copy.open();
    CopyDataSetToClipboard(copy);
    window.hideWarning();
}

void TaxaEntryController::SpeedButton7Click()
{
    showProgress(copyingText());
    MainData& d = window.data();
    DataSet& samples = d.TabMostra;
    QString filter;
    SamplesTab* tab = window.samplesTab();
    QList<int> rows;
    if (!tab->sideListPanel()->isHidden())
        rows = selectedRows(tab->samplesGrid());
    if (!rows.isEmpty()) {
        filter = filterOfRows(samples, rows, QStringLiteral("ID"), QStringLiteral("keyIDMuestra"));
        // The samples table ends on the last sample selected.
        samples.moveTo(rows.last());
    } else {
        // The stored results of the current sample are brought up to date first.
        window.recalculateCurrentSample();
        filter = QStringLiteral("keyIDMuestra=") + QString::number(samples.asInt(QStringLiteral("ID")));
    }
    DataSet query(d.ADOConnection1, QStringLiteral("Que_Muestra"));
    query.setKeyField(QStringLiteral("keyIDMuestra"));
    query.setReadOnly(true);
    query.setFilter(filter);
    query.setFiltered(true);
    query.open();
    CopyDataSetToClipboard(query);
    window.hideWarning();
}

void TaxaEntryController::SpeedButton20Click()
{
    DataGrid* grid = window.samplesTab()->linesGrid();
    DataSetModel* model = grid->dataModel();
    QList<ExportColumn> columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            columns.append({model->columnList().at(c).field, model->headerData(c, Qt::Horizontal).toString()});
    }
    CopyLinesGridToClipboard(window.data().TabMostraDAT, columns);
}

void TaxaEntryController::SpeedButton26Click()
{
    ResultsPanel* results = window.resultsPanel();
    QTableWidget* table = results->grid();
    QList<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            row << (item ? item->text() : QString());
        }
        rows << row;
    }
    QList<int> widths;
    for (int c = 0; c < table->columnCount(); ++c)
        widths << (table->isColumnHidden(c) ? 0 : table->columnWidth(c));
    CopyResultsToClipboard(results->caption(), results->indexPanel()->valueText(), results->indexPanel()->classWord(),
                           rows, widths);
}
