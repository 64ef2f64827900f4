#pragma once
#include "settings/AppPaths.h"
#include "settings/AppSettings.h"
#include "rules/MainData.h"
#include "rules/MainFlags.h"
#include "rules/MainScreen.h"
#include "rules/RecordRules.h"

#include <QMainWindow>

#include <functional>

class DocumentsTab;
class FirstRunPopup;
class LinksTab;
class MapController;
class ResultsPanel;
class TaxaEntryController;
class StationFinderDialog;
class SettingsDialog;
class AboutDialog;
class HeaderBar;
class MapPanel;
class QFrame;
class QScrollArea;
class QTabWidget;
class QToolButton;
class SamplesTab;
class StationsTab;
class WarningPanel;

// TForm5, the program's working window: the header, the data panel with its tab
// pager (stations, samples, documents, links) and the map panel. It owns the data
// and the record rules, and shows what the rules ask for.
class MainWindow : public QMainWindow, public MainScreen {
    Q_OBJECT
public:
    explicit MainWindow(const AppPaths& paths, QWidget* parent = nullptr);
    ~MainWindow() override;

    const AppPaths& paths() const { return appPaths; }
    MainData& data() { return mainData; }
    AppSettings& settings() { return appSettings; }
    MapPosition& mapPosition() { return mapCentre; }
    MainFlags& flags() { return mainFlags; }
    RecordRules& rules() { return recordRules; }

    QTabWidget* tabPager() const { return AdvSmoothTabPager1; }
    StationsTab* stationsTab() const { return stations; }
    DocumentsTab* documentsTab() const { return documents; }
    LinksTab* linksTab() const { return links; }
    SamplesTab* samplesTab() const { return samples; }
    QScrollArea* stationsScrollBox() const;
    QScrollArea* samplesScrollBox() const;
    WarningPanel* warningPanel() const { return PanelWarning; }
    QFrame* dataPanel() const { return PanelData; }
    MapPanel* mapPanel() const { return PanelMap; }
    HeaderBar* header() const { return Panel5; }
    ResultsPanel* resultsPanel() const { return results; }
    MapController* map() const { return mapController; }
    TaxaEntryController* taxaEntry() const { return taxaController; }

    // SpeedButton6Click, "Recalcular": edit the sample, compute and store its
    // results, post only when this opened the edit.
    void recalculateCurrentSample();
    // Saves the settings (SaveSettings) with the map's centre and zoom.
    void saveSettings();

    // Start-up steps that belong to the window.
    void loadAuxiliaryLists();
    void showBrowseStates();
    void applyAutoEdit(); // ApplyAutoEdit
    void loadDocumentLists(); // LoadDocumentLists
    void startupComplete();
    void afterStartup();  // the first-run popup
    void showAbout();     // AdvSmoothButton8Click, Image3Click, AdvSmoothLabel2Click
    void findStation();   // AdvSmoothButton7Click: the station finder
    // AdvSmoothButton1Click: the settings dialog; true when accepted.
    bool showSettings();
    // AdvSmoothPopup1ButtonClick.
    void firstRunButtonClicked(int index);

    // The delete confirmation asks through this (tests answer it).
    std::function<bool(const QString&)> askConfirmation;

    // MainScreen
    void showWarning(Bar bar, const QString& html) override;
    void hideWarning() override;
    void paintStationEditState(bool editing) override;
    void paintSampleEditState(bool editing) override;
    void setAuthorList(const QStringList& authors) override;
    bool confirmDelete(const QString& text) override;
    void setRelatedSamples(int list, const QList<RelatedSample>& items, int selectedRow) override;
    void setRelatedListEnabled(int list, bool enabled) override;
    bool relatedListEnabled(int list) const override;
    int currentTab() const override;
    void setCurrentTab(int tab) override;
    void selectOnlyCurrentSampleRow() override;
    void panToStation() override;
    void panToSample() override;
    void tabPagerChange() override;
    void generateStationMaps() override;
    void calcMetrics(bool storeResults) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void connectAreas();

    AppPaths appPaths;
    AppSettings appSettings;
    MapPosition mapCentre;
    MainData mainData;
    MainFlags mainFlags;
    RecordRules recordRules;

    HeaderBar* Panel5;
    QFrame* PanelData;
    QTabWidget* AdvSmoothTabPager1;
    StationsTab* stations;
    SamplesTab* samples;
    QWidget* documentsPage;
    QWidget* linksPage;
    DocumentsTab* documents;
    LinksTab* links;
    AboutDialog* Form3 = nullptr;
    StationFinderDialog* Form1 = nullptr;
    SettingsDialog* Form2 = nullptr;
    bool stationListStale = true;
    ResultsPanel* results;
    MapController* mapController;
    TaxaEntryController* taxaController;
    MapPanel* PanelMap;
    WarningPanel* PanelWarning;
    QToolButton* SpeedButton3;
    FirstRunPopup* AdvSmoothPopup1 = nullptr;
};
