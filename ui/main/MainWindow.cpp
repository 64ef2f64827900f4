#include "ui/main/MainWindow.h"
#include "ui/common/DataNavigator.h"
#include "ui/main/SampleLinesGrid.h"
#include "ui/main/EditHistoryActions.h"

#include "settings/Version.h"
#include "rules/LookupLists.h"
#include "rules/PendingEdits.h"
#include "rules/SampleCommands.h"
#include "ui/about/AboutDialog.h"
#include "ui/documents/DocumentsTab.h"
#include "ui/finder/StationFinderDialog.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/documents/LinksTab.h"
#include "ui/help/HelpContext.h"
#include "ui/help/HelpWindow.h"
#include "ui/common/DataGrid.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/PictureButton.h"
#include "ui/main/FirstRunPopup.h"
#include "ui/export/DarwinCoreExportDialog.h"
#include "ui/export/ExportJobRunner.h"
#include "ui/export/GisExportDialog.h"
#include "ui/export/ResultsExportDialog.h"
#include "ui/stationimport/StationImportDialog.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/MapController.h"
#include "ui/main/MapPanel.h"
#include "ui/main/FileImportController.h"
#include "ui/main/TaxaEntryController.h"
#include "ui/results/ResultsPanel.h"
#include "metrics/CalcMetrics.h"
#include "metrics/MetricFormat.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/history/StationHistoryPanel.h"
#include "ui/main/ReportController.h"
#include "ui/summary/SummaryReportDialog.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/StationPicker.h"
#include "ui/main/StationsTab.h"
#include "ui/main/WarningPanel.h"
#include "ui/update/UpdaterRunner.h"
#include "rules/CloseSequence.h"
#include "ui/closing/CompactionView.h"

#include <QCloseEvent>
#include <QComboBox>
#include "map/TileServers.h"
#include "map/TileSettingsFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

MainWindow::MainWindow(MainSession& s, QWidget* parent)
    : QMainWindow(parent), session(s), recordRules(s.data, s.settings, *this)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("HIDROVAL"));
    resize(1280, 800);
    buildWindow();
    mapController = new MapController(session, *this, recordRules, *mapPanel, *stationsTab,
                                      [this] { return started; }, this);
    taxaEntry = new TaxaEntryController(session.data, recordRules, session.settings, *this, *stationsTab,
                                        *samplesTab, *resultsPanel, *warningPanel, this);
    fileImport = new FileImportController(*taxaEntry, *samplesTab, *this, this, this);
    fileImport->setMemory(&session.settings.FileImport, &session.settings.Dialogs);
    reportController = new ReportController(session.data, *this, *samplesTab, *warningPanel, this);
    // The file dialogs open where they last saved, remembered in the settings.
    reportController->setDialogMemory(&session.settings.Dialogs);
    // The lab's header on the reports, as the settings hold it when each report is made.
    reportController->setSettings(&session.settings);
    stationsTab->historyPanel()->setDialogMemory(&session.settings.Dialogs);
    // The user's edits in this window can be undone; the history ends with the window.
    session.data.keepEditHistory();
    editActions = new EditHistoryActions(session, recordRules, *this, this, header->undoAction(), header->redoAction());
    editActions->afterStep = [this] {
        stationsTab->binder()->refresh();
        samplesTab->binder()->refresh();
    };
    connectAreas();
    recordRules.attach();
    // The navigators' buttons run the rules' commands.
    stationsTab->navigatorBar()->setCommands({[this] { return recordRules.newStation(); },
                                              [this] { return recordRules.deleteStation(); },
                                              [this] { return recordRules.saveStation(); },
                                              [this] { return recordRules.cancelStation(); }});
    samplesTab->navigatorBar()->setCommands({[this] { return recordRules.newSample(); },
                                             [this] { return recordRules.deleteSample(); },
                                             [this] { return recordRules.saveSample(); },
                                             [this] { return recordRules.cancelSample(); }});
}

void MainWindow::showSummaryReport()
{
    // The summary reads what is stored: what is typed is stored first.
    if (!postPendingEditsForExport())
        return;
    // The map of the summary: the topographic cartography with its MBTiles file as the
    // settings hold them now, and the tiles the map has kept.
    SummaryMapTiles tiles;
    tiles.cacheFolder = session.paths.tileCacheFolder();
    tiles.tileSettings = ReadTileSettings(SettingsFilePath(session.paths));
    tiles.tileSettings.insert(TileServers::offlineFileKey(MapSlot::Topographic), session.settings.MBTilesTopo);
    tiles.tileServer = session.settings.MapServerTopo;
    SummaryReportDialog dialog(session.data.connection, session.settings, tiles, this, &session.settings.Dialogs);
    dialog.exec();
}

MainWindow::~MainWindow()
{
    // The rules talk to the widgets: they go quiet before the widgets go.
    MainData& data = session.data;
    recordRules.detach();
    data.closeTables();
}

void MainWindow::buildWindow()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    header = new HeaderBar(central);
    header->setLogo(session.paths.iconsDir() + QStringLiteral("logo.png"));
    outer->addWidget(header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    dataPanel = new QFrame(central);
    dataPanel->setObjectName(QStringLiteral("PanelData"));
    auto* dataLayout = new QVBoxLayout(dataPanel);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    tabPager = new QTabWidget(dataPanel);
    tabPager->setObjectName(QStringLiteral("AdvSmoothTabPager1"));
    tabPager->setTabPosition(QTabWidget::South);
    tabPager->setDocumentMode(true);
    tabPager->setStyleSheet(QStringLiteral(
        "QTabBar::tab { width: 150px; height: 60px; font-weight: bold; color: #40505a;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e9eef1, stop:1 #c9d3d9);"
        " border: 1px solid #9aa8b0; border-top: none; }"
        "QTabBar::tab:selected { color: #1d4f73; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #e3ecf2); }"));
    stationsTab = new StationsTab(session.data, tabPager);
    samplesTab = new SamplesTab(session.data, tabPager);
    documentsPage = new QWidget(tabPager);
    documentsPage->setObjectName(QStringLiteral("TabDocumentos"));
    documentsPage->setProperty("helpContext", 130);
    documentsPage->setLayout(new QVBoxLayout);
    documentsPage->layout()->setContentsMargins(0, 0, 0, 0);
    documentsTab = new DocumentsTab(session.paths.resourceDir(), session.paths.defaultDocumentsPath(), documentsPage);
    documentsPage->layout()->addWidget(documentsTab);
    linksPage = new QWidget(tabPager);
    linksPage->setObjectName(QStringLiteral("TabEnlaces"));
    linksPage->setProperty("helpContext", 140);
    linksPage->setLayout(new QVBoxLayout);
    linksPage->layout()->setContentsMargins(0, 0, 0, 0);
    linksTab = new LinksTab(session.paths.resourceDir(), linksPage);
    linksPage->layout()->addWidget(linksTab);
    tabPager->addTab(stationsTab, QStringLiteral("ESTACIONES"));
    tabPager->addTab(samplesTab, QStringLiteral("MUESTREOS"));
    tabPager->addTab(documentsPage, QStringLiteral("DOCUMENTOS"));
    tabPager->addTab(linksPage, QStringLiteral("ENLACES"));
    dataLayout->addWidget(tabPager);
    body->addWidget(dataPanel);

    mapPanel = new MapPanel(central);
    body->addWidget(mapPanel, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    resultsPanel = new ResultsPanel(samplesTab);
    samplesTab->resultsArea()->addWidget(resultsPanel, 1);

    warningPanel = new WarningPanel(samplesTab);
    warningPanel->hide();

    // Lit while a sample is being edited; it does nothing when pressed. A pencil, so
    // that it is not taken for the program menu beside it.
    sampleEditIndicator = new QToolButton(header);
    sampleEditIndicator->setObjectName(QStringLiteral("SpeedButton3"));
    sampleEditIndicator->setText(QStringLiteral("✎"));
    sampleEditIndicator->setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; color: #1d6f2f; }"
                                                      " QToolButton:disabled { color: #b8c0c5; }"));
    sampleEditIndicator->setAutoRaise(true);
    sampleEditIndicator->setEnabled(false);
    sampleEditIndicator->setToolTip(QStringLiteral("Muestra en edición"));
    static_cast<QHBoxLayout*>(header->layout())->insertWidget(1, sampleEditIndicator);

    dataPanel->setFixedWidth(880);
}

void MainWindow::connectAreas()
{
    InstallHelpKey(this);
    connect(header, &HeaderBar::helpRequested, this, [] { ShowHelpContext(HelpContexts::General); });
    connect(header, &HeaderBar::aboutRequested, this, &MainWindow::onAboutRequested);
    connect(header, &HeaderBar::settingsRequested, this, [this] { showSettings(); });
    connect(header, &HeaderBar::newVersionClicked, this, &MainWindow::onNewVersionClicked);
    connect(header, &HeaderBar::manualRequested, this, &MainWindow::showManual);
    connect(header, &HeaderBar::quitRequested, this, &MainWindow::close);
    connect(header, &HeaderBar::exportResultsRequested, this, [this] {
        // The export reads the file through a connection of its own.
        if (!postPendingEditsForExport())
            return;
        ResultsExportDialog dialog(session.data.connection, this, &session.settings.Dialogs);
        dialog.exec();
    });
    connect(header, &HeaderBar::exportDarwinCoreRequested, this, [this] {
        // The archive is read from the database: what is typed is stored first.
        if (!postPendingEditsForExport())
            return;
        DarwinCoreExportDialog dialog(session.data.connection, this);
        dialog.exec();
    });
    connect(header, &HeaderBar::exportGisRequested, this, [this] {
        // The layers hold what the window shows: what is typed is stored first.
        if (!postPendingEditsForExport())
            return;
        GisExportDialog dialog(session.data.connection, this, &session.settings.Dialogs);
        dialog.exec();
    });
    connect(header, &HeaderBar::summaryReportRequested, this, &MainWindow::showSummaryReport);
    connect(tabPager, &QTabWidget::currentChanged, this, [this] { tabPagerChange(); });
    // The station drop-down of the samples is read again only after stations changed.
    // The finder's stations are read ahead again once the stations have stayed
    // unchanged for a moment.
    finderReadAhead = new QTimer(this);
    finderReadAhead->setSingleShot(true);
    finderReadAhead->setInterval(FinderReadAheadDelayMs);
    connect(finderReadAhead, &QTimer::timeout, this, [this] {
        if (!finderReadAheadEnded && session.data.connection.isOpen())
            finderStations.prefetch(session.data.connection);
    });
    // Every edit, undo and redo tells which rows it wrote: what shows stored rows
    // beyond the current records follows them.
    const auto followRows = [this](const ChangedRows& rows) {
        const bool stations = !rows.of(QStringLiteral("Tbl_Estaciones")).isEmpty();
        if (stations)
            stationsStored();
        // The station's history chart reads its samples' stored results, which a
        // line's change, a recalculation or a paste rewrites.
        if (stations || !rows.of(QStringLiteral("Tbl_Muestra")).isEmpty()) {
            const StationRecords& st = session.data.stations;
            stationsTab->historyPanel()->setStation(st.isActive() && !st.isEmpty() ? st.record().id : 0);
        }
    };
    connect(&session.data.notices, &RowChangeNotices::rowsChanged, this, followRows);
    connect(stationsTab->relatedPanel(), &RelatedSamplesPanel::itemSelectionChanged, this,
            [this](const QString& caption) { recordRules.relatedSampleSelected(RelatedList::Stations, caption); });
    connect(samplesTab->relatedPanel(), &RelatedSamplesPanel::itemSelectionChanged, this,
            [this](const QString& caption) { recordRules.relatedSampleSelected(RelatedList::Samples, caption); });
    connect(stationsTab->historyPanel(), &StationHistoryPanel::sampleOpened, this,
            [this](int sampleId) { recordRules.openSample(sampleId); });
    connect(stationsTab->panToStationButton(), &QToolButton::clicked, this, [this] { panToStation(); });
    connect(stationsTab->generateMapsButton(), &QToolButton::clicked, this, &MainWindow::onGenerateMapsClicked);
    connect(stationsTab->importButton(), &QToolButton::clicked, this, &MainWindow::onImportStationsClicked);
    connect(samplesTab->panToSampleButton(), &QToolButton::clicked, this, [this] { panToSample(); });
    // Choosing a station, the date or the quantification type recomputes without storing.
    connect(samplesTab, &SamplesTab::sampleFieldChanged, this, [this](const QString&) { calcMetrics(false); });
    connect(samplesTab->recalcButton(), &QToolButton::clicked, this, &MainWindow::onRecalculateClicked);
    connect(samplesTab->findStationButton(), &QToolButton::clicked, this, &MainWindow::onFindStationClicked);
}

// ---- start-up ---------------------------------------------------------------------

void MainWindow::resetView()
{
    tabPager->setCurrentIndex(int(Tab::Stations));
    for (QScrollArea* box : {stationsTab->scrollBox(), samplesTab->scrollBox()}) {
        box->verticalScrollBar()->setValue(0);
        box->horizontalScrollBar()->setValue(0);
    }
}

void MainWindow::startMap(const QString& cacheFolder, const MapPosition& position)
{
    mapController->startup(cacheFolder, position);
}

void MainWindow::loadLists()
{
    taxaEntry->loadTaxaTree();
    loadAuxiliaryLists();
    recordRules.showStationBrowseState();
    recordRules.showSampleBrowseState();
}

void MainWindow::loadAuxiliaryLists()
{
    QComboBox* countries = stationsTab->countryList();
    countries->blockSignals(true);
    const QString current = countries->currentText();
    countries->clear();
    countries->addItems(CountryNames(session.data.connection));
    countries->setEditText(current);
    countries->blockSignals(false);
    setAuthorList(AuthorNames(session.data.connection));
    samplesTab->stationPicker()->readFrom(session.data.connection);
    stationsTab->binder()->refresh();
    samplesTab->binder()->refresh();
}

void MainWindow::reloadStationPicker()
{
    samplesTab->stationPicker()->stationsChanged();
}

bool MainWindow::finderReadAheadPending() const
{
    return finderReadAhead->isActive();
}

void MainWindow::stationsStored()
{
    // The picker in sight is read again at once; otherwise when its tab comes forward.
    stationListStale = true;
    if (started && currentTab() == Tab::Samples) {
        reloadStationPicker();
        stationListStale = false;
    }
    if (started && !finderReadAheadEnded)
        finderReadAhead->start();
}

void MainWindow::applyAutoEdit()
{
    recordRules.applyAutoEdit();
    paintSampleEditState(session.data.samples.isEditing());
}

void MainWindow::loadDocumentLists()
{
    documentsTab->setDocumentsFolder(session.settings.PDFPath);
    LoadDocumentLists(session.data.connection, *linksTab, *documentsTab);
}

void MainWindow::onAboutRequested()
{
    if (!aboutDialog)
        aboutDialog = new AboutDialog(session.paths.resourceDir(), this);
    const ExecutableVersion v = ReadExecutableVersion();
    aboutDialog->showAbout(v.major, v.minor, v.release, v.build);
}

bool MainWindow::showSettings(const QString& databaseFailure)
{
    if (!settingsDialog)
        settingsDialog = new SettingsDialog(this);
    settingsDialog->setDatabaseFailure(databaseFailure);
    settingsDialog->setMap(mapController->widget());
    settingsDialog->setMapCacheFolder(session.paths.tileCacheFolder());
    // The dialog works on the settings members; what it changes is written at close.
    const bool accepted = settingsDialog->editSettings(session.settings, mapController->cartography());
    if (accepted)
        applyAutoEdit();
    return accepted;
}

void MainWindow::onFindStationClicked()
{
    if (!stationFinder) {
        stationFinder = new StationFinderDialog(this);
        stationFinder->shareCache(&finderStations);
    }
    int id = StationFinderDialog::NoStation;
    {
        ScopedWindowOpacity dim(this, StationFinderDialog::MainWindowOpacity);
        id = stationFinder->chooseStation(session.data.connection, samplesTab->stationPicker());
    }
    if (id != StationFinderDialog::NoStation)
        TakeStationForSample(session.data.samples, id);
}

void MainWindow::startupComplete()
{
    started = true;
    applyAutoEdit();
    tabPagerChange();
    // Reading and upper-casing every station takes a noticeable moment with many of
    // them: done on a connection of its own once the window has settled, the first
    // opening of the finder finds them ready.
    finderReadAhead->start();
}

void MainWindow::showNewVersionNotice()
{
    header->newVersionPanel()->show();
}

void MainWindow::showStartupWarning(const QString& text)
{
    showWarning(Bar::Stations, text);
}

void MainWindow::afterStartup()
{
    if (session.settings.ShowInitialMsg == 0)
        return;
    if (!firstRunPopup) {
        firstRunPopup = new FirstRunPopup(this);
        connect(firstRunPopup, &FirstRunPopup::buttonClicked, this, &MainWindow::onFirstRunButtonClicked);
    }
    firstRunPopup->move(0, 70);
    firstRunPopup->show();
    firstRunPopup->raise();
}

bool MainWindow::postPendingEditsForExport()
{
    // Exports read the stored rows: what is typed and not yet stored is stored first,
    // as a move to another record would.
    try {
        return PostPendingEdits(session.data, *this);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("HIDROVAL"), QString::fromUtf8(e.what()));
        return false;
    }
}

void MainWindow::showManual()
{
    documentsTab->showDocument(QStringLiteral("Manual.HIDROVAL.pdf"));
    tabPager->setCurrentWidget(documentsPage);
}

void MainWindow::onFirstRunButtonClicked(int index)
{
    if (index == 0) {
        showManual();
    }
    else if (index == 1)
        session.settings.ShowInitialMsg = 0;
}

// ---- MainScreen ----------------------------------------------------------------------

void MainWindow::showWarning(Bar bar, const QString& html)
{
    warningPanel->showIn(bar == Bar::Stations ? stationsTab->bottomBar() : samplesTab->bottomBar(), html);
}

void MainWindow::hideWarning()
{
    warningPanel->hide();
}

void MainWindow::paintStationEditState(bool editing)
{
    stationsTab->paintEditState(editing);
}

void MainWindow::paintSampleEditState(bool editing)
{
    const bool linesEditable = session.data.lines.isEditable();
    samplesTab->paintEditState(editing, linesEditable);
    sampleEditIndicator->setEnabled(editing);
}

void MainWindow::setAuthorList(const QStringList& authors)
{
    QComboBox* list = samplesTab->authorList();
    const QString current = list->currentText();
    list->blockSignals(true);
    list->clear();
    list->addItems(authors);
    list->setEditText(current);
    list->blockSignals(false);
}

void MainWindow::onImportStationsClicked()
{
    // The plan compares the table with what is stored: what is typed is stored first.
    try {
        if (!PostPendingEdits(session.data, *this))
            return;
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("HIDROVAL"), QString::fromUtf8(e.what()));
        return;
    }
    StationImportDialog dialog(session.data.connection, this, &session.data.history);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new and changed stations show in the list and the fields (the markers and
    // the pick lists follow the notice of the rows).
    session.data.stations.refresh();
    stationsTab->binder()->refresh();
}

void MainWindow::setCampaignList(const QStringList& campaigns)
{
    QComboBox* list = samplesTab->campaignList();
    const QString current = list->currentText();
    list->blockSignals(true);
    list->clear();
    list->addItems(campaigns);
    list->setEditText(current);
    list->blockSignals(false);
}

bool MainWindow::confirmDelete(const QString& text)
{
    if (askConfirmation)
        return askConfirmation(text);
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("ConfirmDelete"));
    box.setWindowTitle(QStringLiteral("Atención:"));
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<span style='font-family: Tahoma, \"DejaVu Sans\"; font-size: 16pt;'>%1</span>")
                    .arg(text.toHtmlEscaped().replace(QLatin1String("  "), QLatin1String("&nbsp; "))));
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton(QStringLiteral("SÍ"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("NO"), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

RelatedSamplesPanel* MainWindow::relatedPanel(RelatedList list) const
{
    return list == RelatedList::Stations ? stationsTab->relatedPanel() : samplesTab->relatedPanel();
}

void MainWindow::setRelatedSamples(RelatedList list, const QList<RelatedSample>& items, int selectedRow)
{
    relatedPanel(list)->setItems(items, selectedRow);
    // The stations tab's list is rebuilt whenever the station or its stored samples
    // change, which is when the history chart must be read again.
    if (list == RelatedList::Stations) {
        const StationRecords& st = session.data.stations;
        stationsTab->historyPanel()->setStation(st.isActive() && !st.isEmpty() ? st.record().id : 0);
    }
}

void MainWindow::setRelatedListEnabled(RelatedList list, bool enabled)
{
    relatedPanel(list)->list()->setEnabled(enabled);
}

bool MainWindow::relatedListEnabled(RelatedList list) const
{
    return relatedPanel(list)->list()->isEnabled();
}

MainScreen::Tab MainWindow::currentTab() const
{
    return Tab(tabPager->currentIndex());
}

void MainWindow::setCurrentTab(Tab tab)
{
    tabPager->setCurrentIndex(int(tab));
}

void MainWindow::selectOnlyCurrentSampleRow()
{
    samplesTab->samplesGrid()->selectCurrentRowOnly();
}

void MainWindow::commitSampleFields()
{
    samplesTab->binder()->commitPending();
}

void MainWindow::panToStation()
{
    mapController->panToStation();
}

void MainWindow::panToSample()
{
    mapController->panToSample();
}

void MainWindow::tabPagerChange()
{
    if (!started)
        return;
    const Tab page = currentTab();
    const bool withMap = page == Tab::Stations || page == Tab::Samples;
    if (withMap)
        dataPanel->setFixedWidth(880);
    else
        dataPanel->setMaximumWidth(QWIDGETSIZE_MAX), dataPanel->setMinimumWidth(0);
    mapPanel->setVisible(withMap);
    if (page == Tab::Samples && stationListStale) {
        reloadStationPicker();
        stationListStale = false;
    }
    mapController->loadMarkersOfActiveTab();
}

void MainWindow::generateStationMaps()
{
    mapController->generateStationMaps();
}

// "Generar mapas": what was typed into the station's fields goes into the record first,
// so that the pictures are made of the place shown.
void MainWindow::onGenerateMapsClicked()
{
    stationsTab->binder()->commitPending();
    generateStationMaps();
}

void MainWindow::calcMetrics(bool storeResults)
{
    if (recordRules.computationPaused()) {
        lastMetricsWarned = true; // nothing computed: nothing to confirm
        return;
    }
    showMetrics(CalcMetricsOnRecord(session.data.samples, storeResults));
}

void MainWindow::showMetrics(const CalcMetricsOutcome& outcome)
{
    lastMetricsWarned = !outcome.warnings.isEmpty() || outcome.result == 0;
    const ResultsView view = resultsPanel->showOutcome(outcome);
    if (view.quantityColumn) {
        samplesTab->linesGrid()->setColumnHidden(SampleLinesModel::Quantity, !view.quantityColumn->visible);
        if (!view.quantityColumn->title.isEmpty())
            session.data.lines.setQuantityTitle(view.quantityColumn->title);
    }
    if (outcome.warnings.isEmpty()) {
        hideWarning();
    } else {
        // A warning that stops the computation is shown in the samples bar; one that
        // lets it go on is shown wherever the panel stands.
        if (outcome.stopped() || warningPanel->parentWidget() == samplesTab)
            showWarning(Bar::Samples, outcome.shownWarningText());
        else
            warningPanel->showIn(nullptr, outcome.shownWarningText());
    }
}

void MainWindow::onRecalculateClicked()
{
    SampleRecords& sample = session.data.samples;
    const Recalculation done = RecalculateSample(sample, recordRules, *this);
    // A warning of the computation says more than the confirmation, and stays.
    if (done == Recalculation::None || lastMetricsWarned)
        return;
    showWarning(Bar::Samples, RecalculatedText(done, sample.record().code,
                                               sample.record().checkedId())
                                  .toHtmlEscaped());
}

void MainWindow::saveSettings()
{
    session.mapPosition = mapController->position();
    SaveSettings(session.paths, session.settings, session.mapPosition);
}

void MainWindow::onNewVersionClicked()
{
    // The updater replaces the program's files once it has closed, through the
    // ordinary close with its settings save.
    if (RunUpdater(this, true) == 0)
        close();
}

void MainWindow::commitStationFields()
{
    stationsTab->binder()->commitPending();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // An export still reading the database ends first, leaving no file: the closing
    // below may compact the file it reads.
    for (ExportJobRunner* exportRunner : findChildren<ExportJobRunner*>())
        exportRunner->stopAndWait();
    // Nothing typed is lost: pending edits are posted as a move to another record
    // would; a post refused or failed keeps the window open, with the reason shown.
    try {
        if (!PostPendingEdits(session.data, *this)) {
            event->ignore();
            return;
        }
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("HIDROVAL"), QString::fromUtf8(e.what()));
        event->ignore();
        return;
    }
    // A failure to write the settings is told once; the user may close without them or
    // stay (and, say, correct the file's permissions) and close again.
    try {
        saveSettings();
    } catch (const std::exception& e) {
        if (!closeWithoutSettings(QString::fromUtf8(e.what()))) {
            event->ignore();
            return;
        }
    }
    // No reading of the finder's stations goes on beside the compaction, which
    // rewrites the file.
    finderReadAheadEnded = true;
    finderReadAhead->stop();
    finderStations.clear();
    CompactionView compaction(this);
    CompactDatabase(session.data, session.settings, compaction);
    session.data.history.clear();
    QMainWindow::closeEvent(event);
}

bool MainWindow::closeWithoutSettings(const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("HIDROVAL"),
                    reason + QStringLiteral("\n\nLos datos ya están guardados en la base de datos; solo se perderán los "
                                            "cambios de la configuración (posición del mapa, opciones)."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("settingsNotSavedBox"));
    QPushButton* close = box.addButton(QStringLiteral("Cerrar sin guardar la configuración"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Volver al programa"), QMessageBox::RejectRole);
    box.setDefaultButton(close);
    box.exec();
    return box.clickedButton() == close;
}
