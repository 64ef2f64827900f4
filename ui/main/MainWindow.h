#pragma once
#include "app/settings/AppPaths.h"
#include "app/settings/AppSettings.h"
#include "rules/MainData.h"

#include <QMainWindow>

class HeaderBar;
class QTabWidget;
class QFrame;
class QScrollArea;

// TForm5, the program's working window: the header, the data panel with its tab
// pager (stations, samples, documents, links) and the map panel.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const AppPaths& paths, QWidget* parent = nullptr);
    ~MainWindow() override;

    const AppPaths& paths() const { return appPaths; }
    MainData& data() { return mainData; }
    AppSettings& settings() { return appSettings; }
    MapPosition& mapPosition() { return mapCentre; }

    QTabWidget* tabPager() const { return AdvSmoothTabPager1; }
    QScrollArea* stationsScrollBox() const { return ScrollBox1; }
    QScrollArea* samplesScrollBox() const { return ScrollBox2; }

    // Start-up steps that belong to the window.
    void loadAuxiliaryLists();
    void showBrowseStates();
    void applyAutoEdit();
    void startupComplete();
    // After the sequence: the first-run popup.
    void afterStartup();

    bool StartupComplete = false;

private:
    AppPaths appPaths;
    AppSettings appSettings;
    MapPosition mapCentre;
    MainData mainData;

    HeaderBar* Panel5;
    QFrame* PanelData;
    QTabWidget* AdvSmoothTabPager1;
    QScrollArea* ScrollBox1;
    QScrollArea* ScrollBox2;
    QFrame* PanelMap;
};
