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
class QDateEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RelatedSamplesPanel;
class StationPicker;

// The "MUESTREOS" tab: the samples list with the samples of the same station, the
// sample's fields, the taxa selector, the lines found, the results, and the bar with
// the navigator, recalculation and report.
class SamplesTab : public QWidget {
    Q_OBJECT
public:
    SamplesTab(MainData& data, QWidget* parent = nullptr);

    QScrollArea* scrollBox() const { return ScrollBox2; }
    QBoxLayout* bottomBar() const { return panel11Layout; }
    RelatedSamplesPanel* relatedPanel() const { return related; }
    DataGrid* samplesGrid() const { return DBGrid2; }
    DataGrid* linesGrid() const { return DBGrid7; }
    QWidget* sideListPanel() const { return Panel10; }
    QComboBox* authorList() const { return DBComboBox3; }
    StationPicker* stationPicker() const { return DBLookupComboBox2; }
    FieldBinder* binder() const { return fields; }
    QVBoxLayout* taxaSelectorArea() const;
    QVBoxLayout* resultsArea() const;
    PictureButton* panToSampleButton() const { return AdvSmoothButtonMapPanToMostra; }
    PictureButton* findStationButton() const { return AdvSmoothButton7; }
    QToolButton* recalcButton() const { return SpeedButton6; }
    QToolButton* reportButton() const { return SpeedButton5; }
    QPushButton* removeAllButton() const { return buttonRemoveAll; }
    QPushButton* copyLinesButton() const { return buttonCopyLines; }
    QPushButton* pasteButton() const { return buttonPaste; }

    // ShowSampleEditState / ShowSampleBrowseState, the window's side.
    void paintEditState(bool editing, bool linesEditable);
    void toggleSideList(); // SpeedButton2Click

signals:
    // The user chose a station, changed the date or the quantification type.
    void sampleFieldChanged(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFields(MainData& data);
    QWidget* buildLinesAndResults(MainData& data);

    MainData& data;
    QScrollArea* ScrollBox2;
    QWidget* Panel10;
    DataGrid* DBGrid2;
    RelatedSamplesPanel* related;
    FillPanel* AdvSmoothPanel7;
    FillPanel* AdvSmoothPanel1;
    FillPanel* AdvSmoothPanel4;
    FillPanel* panelResults;
    FieldBinder* fields;
    QDateEdit* DBAdvSmoothDatePicker2;
    StationPicker* DBLookupComboBox2;
    QComboBox* DBComboBox3;
    QButtonGroup* DBRadioGroup3;
    PictureButton* AdvSmoothButtonMapPanToMostra;
    PictureButton* AdvSmoothButton7;
    DataGrid* DBGrid7;
    QPushButton* buttonRemoveAll;
    QPushButton* buttonCopyLines;
    QPushButton* buttonPaste;
    QBoxLayout* panel11Layout;
    DataNavigator* DBNavigator2;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton5;
};
