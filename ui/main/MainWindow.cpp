#include "ui/main/MainWindow.h"

#include "settings/Version.h"
#include "store/QueryHelpers.h"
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
#include "ui/main/HeaderBar.h"
#include "ui/main/MapController.h"
#include "ui/main/MapPanel.h"
#include "ui/main/TaxaEntryController.h"
#include "ui/results/ResultsPanel.h"
#include "metrics/CalcMetrics.h"
#include "metrics/MetricFormat.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/StationPicker.h"
#include "ui/main/StationsTab.h"
#include "ui/main/WarningPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

MainWindow::MainWindow(const AppPaths& paths, QWidget* parent)
    : QMainWindow(parent), appPaths(paths), recordRules(mainData, mainFlags, appSettings, *this)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("HIDROVAL"));
    resize(1280, 800);
    buildWindow();
    mapController = new MapController(*this);
    taxaController = new TaxaEntryController(*this);
    connectAreas();
    recordRules.attach();
}

MainWindow::~MainWindow()
{
    // The rules talk to the widgets: they go quiet before the widgets go.
    for (DataSet* ds : {&mainData.TabEstacions, &mainData.TabMostra, &mainData.TabMostraDAT}) {
        ds->afterScroll = nullptr;
        ds->beforeDelete = nullptr;
    }
    mainData.closeTables();
}

void MainWindow::buildWindow()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel5 = new HeaderBar(central);
    Panel5->setLogo(appPaths.iconsDir() + QStringLiteral("logo.png"));
    outer->addWidget(Panel5);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    PanelData = new QFrame(central);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    auto* dataLayout = new QVBoxLayout(PanelData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    AdvSmoothTabPager1 = new QTabWidget(PanelData);
    AdvSmoothTabPager1->setObjectName(QStringLiteral("AdvSmoothTabPager1"));
    AdvSmoothTabPager1->setTabPosition(QTabWidget::South);
    AdvSmoothTabPager1->setDocumentMode(true);
    AdvSmoothTabPager1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { width: 150px; height: 60px; font-weight: bold; color: #40505a;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e9eef1, stop:1 #c9d3d9);"
        " border: 1px solid #9aa8b0; border-top: none; }"
        "QTabBar::tab:selected { color: #1d4f73; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #e3ecf2); }"));
    stations = new StationsTab(mainData, AdvSmoothTabPager1);
    samples = new SamplesTab(mainData, AdvSmoothTabPager1);
    documentsPage = new QWidget(AdvSmoothTabPager1);
    documentsPage->setObjectName(QStringLiteral("TabDocumentos"));
    documentsPage->setProperty("helpContext", 130);
    documentsPage->setLayout(new QVBoxLayout);
    documentsPage->layout()->setContentsMargins(0, 0, 0, 0);
    documents = new DocumentsTab(appPaths.executableDir(), appPaths.defaultDocumentsPath(), documentsPage);
    documentsPage->layout()->addWidget(documents);
    linksPage = new QWidget(AdvSmoothTabPager1);
    linksPage->setObjectName(QStringLiteral("TabEnlaces"));
    linksPage->setProperty("helpContext", 140);
    linksPage->setLayout(new QVBoxLayout);
    linksPage->layout()->setContentsMargins(0, 0, 0, 0);
    links = new LinksTab(appPaths.executableDir(), linksPage);
    linksPage->layout()->addWidget(links);
    AdvSmoothTabPager1->addTab(stations, QStringLiteral("ESTACIONES"));
    AdvSmoothTabPager1->addTab(samples, QStringLiteral("MUESTREOS"));
    AdvSmoothTabPager1->addTab(documentsPage, QStringLiteral("DOCUMENTOS"));
    AdvSmoothTabPager1->addTab(linksPage, QStringLiteral("ENLACES"));
    dataLayout->addWidget(AdvSmoothTabPager1);
    body->addWidget(PanelData);

    PanelMap = new MapPanel(central);
    body->addWidget(PanelMap, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    results = new ResultsPanel(samples);
    samples->resultsArea()->addWidget(results, 1);

    PanelWarning = new WarningPanel(samples);
    PanelWarning->hide();

    // Lit while a sample is being edited; it does nothing when pressed.
    SpeedButton3 = new QToolButton(Panel5);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SpeedButton3->setAutoRaise(true);
    SpeedButton3->setEnabled(false);
    SpeedButton3->setToolTip(QStringLiteral("Muestra en edición"));
    static_cast<QHBoxLayout*>(Panel5->layout())->insertWidget(0, SpeedButton3);

    PanelData->setFixedWidth(880);
}

void MainWindow::connectAreas()
{
    InstallHelpKey(this);
    connect(Panel5, &HeaderBar::helpRequested, this, [] { ShowHelpContext(HelpContexts::General); });
    connect(Panel5, &HeaderBar::aboutRequested, this, &MainWindow::showAbout);
    connect(Panel5, &HeaderBar::settingsRequested, this, &MainWindow::showSettings);
    connect(AdvSmoothTabPager1, &QTabWidget::currentChanged, this, [this] { tabPagerChange(); });
    // The station drop-down of the samples is read again only after stations changed.
    const auto stale = [this] { stationListStale = true; };
    connect(&mainData.TabEstacions, &DataSet::rowChanged, this, stale);
    connect(&mainData.TabEstacions, &DataSet::rowRemoved, this, stale);
    connect(&mainData.TabEstacions, &DataSet::dataReset, this, stale);
    connect(stations->relatedPanel(), &RelatedSamplesPanel::itemSelectionChanged, this,
            [this](const QString& caption) { recordRules.ListView1SelectItem(1, caption); });
    connect(samples->relatedPanel(), &RelatedSamplesPanel::itemSelectionChanged, this,
            [this](const QString& caption) { recordRules.ListView1SelectItem(2, caption); });
    connect(stations->panToStationButton(), &QToolButton::clicked, this, [this] { panToStation(); });
    connect(samples->panToSampleButton(), &QToolButton::clicked, this, [this] { panToSample(); });
    // Choosing a station, the date or the quantification type recomputes without storing.
    connect(samples, &SamplesTab::sampleFieldChanged, this, [this](const QString&) { calcMetrics(false); });
    connect(samples->recalcButton(), &QToolButton::clicked, this, &MainWindow::recalculateCurrentSample);
    connect(samples->findStationButton(), &QToolButton::clicked, this, &MainWindow::findStation);
}

QScrollArea* MainWindow::stationsScrollBox() const { return stations->scrollBox(); }
QScrollArea* MainWindow::samplesScrollBox() const { return samples->scrollBox(); }

// ---- start-up ---------------------------------------------------------------------

void MainWindow::loadAuxiliaryLists()
{
    QComboBox* countries = stations->countryList();
    countries->blockSignals(true);
    const QString current = countries->currentText();
    countries->clear();
    QSqlQuery q = mainData.ADOConnection1.exec(QStringLiteral("SELECT Nombre FROM Dic_Paises"));
    while (q.next())
        countries->addItem(q.value(0).toString());
    countries->setEditText(current);
    countries->blockSignals(false);
    setAuthorList(FillDistinctValues(mainData.ADOConnection1, QStringLiteral("Tbl_Muestra"), QStringLiteral("Autor")));
    samples->stationPicker()->reload(mainData.ADOConnection1);
    stations->binder()->refresh();
    samples->binder()->refresh();
}

void MainWindow::showBrowseStates()
{
    recordRules.ShowStationBrowseState();
    recordRules.ShowSampleBrowseState();
}

void MainWindow::applyAutoEdit()
{
    recordRules.ApplyAutoEdit();
    paintSampleEditState(mainData.TabMostra.isEditing());
}

void MainWindow::loadDocumentLists()
{
    documents->setDocumentsFolder(appSettings.PDFPath);
    LoadDocumentLists(mainData.ADOConnection1, *links, *documents);
}

void MainWindow::showAbout()
{
    if (!Form3)
        Form3 = new AboutDialog(appPaths.executableDir(), this);
    const ExecutableVersion v = ReadExecutableVersion();
    Form3->showAbout(v.major, v.minor, v.release, v.build);
}

bool MainWindow::showSettings()
{
    if (!Form2)
        Form2 = new SettingsDialog(this);
    Form2->setMap(mapController->widget());
    Form2->setMapCacheFolder(MapController::defaultCacheFolder());
    // The dialog works on the settings members; what it changes is written at close.
    const bool accepted = Form2->editSettings(appSettings, mapController->cartography());
    if (accepted)
        applyAutoEdit();
    return accepted;
}

void MainWindow::findStation()
{
    if (!Form1)
        Form1 = new StationFinderDialog(this);
    int id = StationFinderDialog::NoStation;
    {
        ScopedWindowOpacity dim(this, StationFinderDialog::MainWindowOpacity);
        id = Form1->chooseStation(mainData.ADOConnection1, samples->stationPicker());
    }
    if (id == StationFinderDialog::NoStation)
        return;
    // The button also shows while only a line of the sample is edited: like a station
    // picked in the drop-down, the choice then starts the sample's edit where automatic
    // editing allows it, instead of being dropped.
    DataSet& sample = mainData.TabMostra;
    if (!sample.isEditing() && sample.autoEdit())
        sample.edit();
    // The sample stays in edit state; posting it is up to the user.
    if (sample.isEditing())
        sample.setValue(QStringLiteral("IDEstacion"), id);
}

void MainWindow::startupComplete()
{
    mainFlags.StartupComplete = true;
    applyAutoEdit();
    tabPagerChange();
}

void MainWindow::afterStartup()
{
    if (appSettings.ShowInitialMsg == 0)
        return;
    if (!AdvSmoothPopup1) {
        AdvSmoothPopup1 = new FirstRunPopup(this);
        connect(AdvSmoothPopup1, &FirstRunPopup::buttonClicked, this, &MainWindow::firstRunButtonClicked);
    }
    AdvSmoothPopup1->move(0, 70);
    AdvSmoothPopup1->show();
    AdvSmoothPopup1->raise();
}

void MainWindow::firstRunButtonClicked(int index)
{
    if (index == 0) {
        documents->showDocument(QStringLiteral("Manual.HIDROVAL.pdf"));
        AdvSmoothTabPager1->setCurrentWidget(documentsPage);
    }
    else if (index == 1)
        appSettings.ShowInitialMsg = 0;
}

// ---- MainScreen ----------------------------------------------------------------------

void MainWindow::showWarning(Bar bar, const QString& html)
{
    PanelWarning->showIn(bar == Bar::Stations ? stations->bottomBar() : samples->bottomBar(), html);
}

void MainWindow::hideWarning()
{
    PanelWarning->hide();
}

void MainWindow::paintStationEditState(bool editing)
{
    stations->paintEditState(editing);
}

void MainWindow::paintSampleEditState(bool editing)
{
    const bool linesEditable = mainData.TabMostraDAT.autoEdit();
    samples->paintEditState(editing, linesEditable);
    SpeedButton3->setEnabled(editing);
}

void MainWindow::setAuthorList(const QStringList& authors)
{
    QComboBox* list = samples->authorList();
    const QString current = list->currentText();
    list->blockSignals(true);
    list->clear();
    list->addItems(authors);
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

void MainWindow::setRelatedSamples(int list, const QList<RelatedSample>& items, int selectedRow)
{
    (list == 1 ? stations->relatedPanel() : samples->relatedPanel())->setItems(items, selectedRow);
}

void MainWindow::setRelatedListEnabled(int list, bool enabled)
{
    (list == 1 ? stations->relatedPanel() : samples->relatedPanel())->list()->setEnabled(enabled);
}

bool MainWindow::relatedListEnabled(int list) const
{
    return (list == 1 ? stations->relatedPanel() : samples->relatedPanel())->list()->isEnabled();
}

int MainWindow::currentTab() const
{
    return AdvSmoothTabPager1->currentIndex();
}

void MainWindow::setCurrentTab(int tab)
{
    AdvSmoothTabPager1->setCurrentIndex(tab);
}

void MainWindow::selectOnlyCurrentSampleRow()
{
    samples->samplesGrid()->selectCurrentRowOnly();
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
    if (!mainFlags.StartupComplete)
        return;
    const int page = AdvSmoothTabPager1->currentIndex();
    const bool withMap = page == 0 || page == 1;
    if (withMap)
        PanelData->setFixedWidth(880);
    else
        PanelData->setMaximumWidth(QWIDGETSIZE_MAX), PanelData->setMinimumWidth(0);
    PanelMap->setVisible(withMap);
    if (page == 1 && stationListStale) {
        samples->stationPicker()->reload(mainData.ADOConnection1);
        stationListStale = false;
    }
    mapController->loadMarkersOfActiveTab();
}

void MainWindow::generateStationMaps() {}

void MainWindow::calcMetrics(bool storeResults)
{
    if (mainFlags.MetricsSuspended)
        return;
    const CalcMetricsOutcome outcome = CalcMetricsOnRecord(mainData.TabMostra, storeResults);
    results->showOutcome(outcome);
    if (outcome.quantityColumn) {
        DataGrid* lines = samples->linesGrid();
        lines->setColumnHidden(1, !outcome.quantityColumn->visible);
        if (!outcome.quantityColumn->title.isEmpty())
            lines->dataModel()->setColumnTitle(1, outcome.quantityColumn->title);
    }
    if (outcome.warnings.isEmpty()) {
        hideWarning();
    } else {
        // A warning that stops the computation is shown in the samples bar; one that
        // lets it go on is shown wherever the panel stands.
        if (outcome.stopped() || PanelWarning->parentWidget() == samples)
            showWarning(Bar::Samples, outcome.shownWarningText());
        else
            PanelWarning->showIn(nullptr, outcome.shownWarningText());
    }
}

void MainWindow::recalculateCurrentSample()
{
    DataSet& sample = mainData.TabMostra;
    if (!sample.isActive() || sample.isEmpty())
        return;
    samples->binder()->commitPending();
    const bool opened = sample.state() == DataSetState::Browse && sample.edit();
    calcMetrics(true);
    if (opened)
        sample.post();
}

void MainWindow::saveSettings()
{
    mapCentre = mapController->position();
    SaveSettings(appPaths, appSettings, mapCentre);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A failure to write the settings is shown and the window stays open.
    try {
        saveSettings();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("HIDROVAL"), QString::fromUtf8(e.what()));
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
