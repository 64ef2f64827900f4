#pragma once
#include <QWidget>

class DataGrid;
class DataNavigator;
class FieldBinder;
class FillPanel;
class MainData;
class PictureButton;
class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class RelatedSamplesPanel;
class StationHistoryPanel;

// The "ESTACIONES" tab: the stations list with the samples of the current station,
// the station's fields, its geolocation and map pictures, and the navigator bar.
class StationsTab : public QWidget {
    Q_OBJECT
public:
    StationsTab(MainData& data, QWidget* parent = nullptr);

    QScrollArea* scrollBox() const { return scrollArea; }
    QBoxLayout* bottomBar() const { return bottomBarLayout; }
    RelatedSamplesPanel* relatedPanel() const { return related; }
    DataGrid* stationsGrid() const { return stationsTable; }
    QWidget* sideListPanel() const { return sideList; }
    QComboBox* countryList() const { return comboCountry; }
    DataNavigator* navigatorBar() const { return navigator; }
    FieldBinder* binder() const { return fields; }
    PictureButton* panToStationButton() const { return buttonPanToStation; }
    PictureButton* generateMapsButton() const { return buttonGenerateMaps; }
    StationHistoryPanel* historyPanel() const { return history; }
    QToolButton* historyButton() const { return buttonHistory; }
    QToolButton* importButton() const { return buttonImport; }

    // The station's edit and browse states, the window's side.
    void paintEditState(bool editing);
    // The side list of stations and their samples shown or hidden.
    void toggleSideList();

private:
    QWidget* buildFields(MainData& data);

    QScrollArea* scrollArea;
    QWidget* sideList;
    DataGrid* stationsTable;
    RelatedSamplesPanel* related;
    FillPanel* panelStation;
    FieldBinder* fields;
    QComboBox* comboCountry;
    QButtonGroup* vegetation;
    QLabel* labelMapHint;
    PictureButton* buttonPanToStation;
    PictureButton* buttonGenerateMaps;
    QBoxLayout* bottomBarLayout;
    DataNavigator* navigator;
    QToolButton* buttonSideList;
    StationHistoryPanel* history;
    QToolButton* buttonHistory;
    QToolButton* buttonImport;
};
