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

// The "ESTACIONES" tab: the stations list with the samples of the current station,
// the station's fields, its geolocation and map pictures, and the navigator bar.
class StationsTab : public QWidget {
    Q_OBJECT
public:
    StationsTab(MainData& data, QWidget* parent = nullptr);

    QScrollArea* scrollBox() const { return ScrollBox1; }
    QBoxLayout* bottomBar() const { return panel8Layout; }
    RelatedSamplesPanel* relatedPanel() const { return related; }
    DataGrid* stationsGrid() const { return DBGrid1; }
    QWidget* sideListPanel() const { return Panel9; }
    QComboBox* countryList() const { return DBComboBox1; }
    FieldBinder* binder() const { return fields; }
    PictureButton* panToStationButton() const { return AdvSmoothButtonMapPanToEstacio; }
    PictureButton* generateMapsButton() const { return AdvSmoothButton5; }

    // ShowStationEditState / ShowStationBrowseState, the window's side.
    void paintEditState(bool editing);
    // SpeedButton1Click.
    void toggleSideList();

private:
    QWidget* buildFields(MainData& data);

    QScrollArea* ScrollBox1;
    QWidget* Panel9;
    DataGrid* DBGrid1;
    RelatedSamplesPanel* related;
    FillPanel* AdvSmoothPanel8;
    FieldBinder* fields;
    QComboBox* DBComboBox1;
    QButtonGroup* vegetation;
    QLabel* LabelMapDblClick;
    PictureButton* AdvSmoothButtonMapPanToEstacio;
    PictureButton* AdvSmoothButton5;
    QBoxLayout* panel8Layout;
    DataNavigator* DBNavigator1;
    QToolButton* SpeedButton1;
};
