#pragma once
#include "finder/FinderStationsCache.h"
#include "rules/MainScreen.h"
#include "rules/MainSession.h"
#include "rules/RecordRules.h"
#include "ui/main/StartupScreen.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>

class DocumentsTab;
class FirstRunPopup;
class HeaderBar;
class LinksTab;
class MapController;
class ReportController;
class MapPanel;
class QFrame;
class QTabWidget;
class QToolButton;
class RelatedSamplesPanel;
class ResultsPanel;
class SamplesTab;
class StationsTab;
class TaxaEntryController;
class EditHistoryActions;
class FileImportController;
class StationFinderDialog;
class SettingsDialog;
class AboutDialog;
class WarningPanel;

// TForm5 in the design: the program's working window, the header, the data panel with
// its tab pager (stations, samples, documents, links) and the map panel. It composes
// the tabs and the controllers, wires them, and shows what the record rules ask for;
// the data it works on belongs to the session it is given.
class MainWindow : public QMainWindow, public MainScreen, public StartupScreen {
    Q_OBJECT
public:
    explicit MainWindow(MainSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // How long after start-up the finder's stations are read ahead.
    static constexpr int FinderReadAheadDelayMs = 1000;
    // The finder's stations, kept between its openings and read ahead after start-up.
    const FinderStationsCache& finderStationsCache() const { return finderStations; }
    // Whether the finder's stations are to be read ahead again shortly (the stations
    // changed a moment ago).
    bool finderReadAheadPending() const;
    // Whether the start-up has completed (startupComplete()): until then the tab pager's
    // changes leave the map and its markers alone.
    bool isStarted() const { return started; }
    // The rules of the three tables, as the window attached them.
    RecordRules& rules() { return recordRules; }

    // ApplyAutoEdit, and the sample's colours that depend on it (after the settings
    // changed).
    void applyAutoEdit();
    // Saves the settings (SaveSettings) with the map's centre and zoom.
    void saveSettings();
    // After start-up: the first-run popup, unless the user turned it off.
    void afterStartup();
    // The user manual in the documents tab (the first-run popup and the program menu).
    void showManual();
    // Stores what is typed before an export reads the database; false when the user
    // stayed or the store failed (said in a message).
    bool postPendingEditsForExport();
    // "Informe resumen…" of the program menu.
    void showSummaryReport();

    // The delete confirmation asks through this (tests answer it).
    std::function<bool(const QString&)> askConfirmation;

    // StartupScreen
    void resetView() override;
    void startMap(const QString& cacheFolder, const MapPosition& position) override;
    void loadLists() override;
    void loadDocumentLists() override;
    void startupComplete() override;
    bool showSettings(const QString& databaseFailure = QString()) override;
    void showNewVersionNotice() override;
    void showStartupWarning(const QString& text) override;

    // MainScreen
    void showWarning(Bar bar, const QString& html) override;
    void hideWarning() override;
    void paintStationEditState(bool editing) override;
    void paintSampleEditState(bool editing) override;
    void setAuthorList(const QStringList& authors) override;
    void setCampaignList(const QStringList& campaigns) override;
    bool confirmDelete(const QString& text) override;
    void setRelatedSamples(RelatedList list, const QList<RelatedSample>& items, int selectedRow) override;
    void setRelatedListEnabled(RelatedList list, bool enabled) override;
    bool relatedListEnabled(RelatedList list) const override;
    Tab currentTab() const override;
    void setCurrentTab(Tab tab) override;
    void selectOnlyCurrentSampleRow() override;
    void commitSampleFields() override;
    void commitStationFields() override;
    void panToStation() override;
    void panToSample() override;
    void generateStationMaps() override;
    void calcMetrics(bool storeResults) override;
    void showMetrics(const CalcMetricsOutcome& outcome) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The settings could not be written at close: the reason, once, and the choice to
    // close without them (the data are already in the database). True to close.
    bool closeWithoutSettings(const QString& reason);

private:
    void buildWindow();
    void connectAreas();
    void loadAuxiliaryLists();
    void reloadStationPicker();
    // The tab pager's change: the data panel's width, the map shown or hidden, the
    // station picker read again when stale, and the markers of the tab now in front.
    void tabPagerChange();
    // Station rows were written: the picker and the finder's stations are read again.
    void stationsStored();
    RelatedSamplesPanel* relatedPanel(RelatedList list) const;
    void onAboutRequested();
    void onFindStationClicked();
    void onRecalculateClicked();
    void onGenerateMapsClicked();
    void onImportStationsClicked();
    void onFirstRunButtonClicked(int index);
    // StaticText11Click: a click on the new-version notice starts the updater and
    // closes the program.
    void onNewVersionClicked();

    MainSession& session;
    RecordRules recordRules;
    bool started = false;

    HeaderBar* header;
    QFrame* dataPanel;
    QTabWidget* tabPager;
    StationsTab* stationsTab;
    SamplesTab* samplesTab;
    QWidget* documentsPage;
    QWidget* linksPage;
    DocumentsTab* documentsTab;
    LinksTab* linksTab;
    ResultsPanel* resultsPanel;
    MapPanel* mapPanel;
    WarningPanel* warningPanel;
    // Lit while a sample is being edited.
    QToolButton* sampleEditIndicator;
    MapController* mapController;
    TaxaEntryController* taxaEntry;
    FileImportController* fileImport;
    ReportController* reportController;
    EditHistoryActions* editActions;
    AboutDialog* aboutDialog = nullptr;
    StationFinderDialog* stationFinder = nullptr;
    // The finder's stations, read ahead once start-up has settled and again a moment
    // after the stations change.
    FinderStationsCache finderStations;
    QTimer* finderReadAhead = nullptr;
    bool finderReadAheadEnded = false; // set at closing
    SettingsDialog* settingsDialog = nullptr;
    FirstRunPopup* firstRunPopup = nullptr;
    bool stationListStale = true;
    // The last computation of the sample's metrics warned or failed (its message is up),
    // or did not run.
    bool lastMetricsWarned = false;
};
