#pragma once
#include <functional>
#include "store/RecordListModel.h"

#include <QHash>
#include <QWidget>

class DataGrid;
class SampleLinesGrid;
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

    QScrollArea* scrollBox() const { return scrollArea; }
    QBoxLayout* bottomBar() const { return bottomBarLayout; }
    RelatedSamplesPanel* relatedPanel() const { return related; }
    DataGrid* samplesGrid() const { return samplesTable; }
    SampleLinesGrid* linesGrid() const { return linesTable; }
    // What deletes the current line (Ctrl+Del): the lines' command.
    void setLineRemover(std::function<void()> remove) { removeLine = std::move(remove); }
    QWidget* sideListPanel() const { return sideList; }
    QComboBox* authorList() const { return comboAuthor; }
    QComboBox* campaignList() const { return comboCampaign; }
    StationPicker* stationPicker() const { return stationChoice; }
    DataNavigator* navigatorBar() const { return navigator; }
    FieldBinder* binder() const { return fields; }
    QVBoxLayout* taxaSelectorArea() const;
    QVBoxLayout* resultsArea() const;
    PictureButton* panToSampleButton() const { return buttonPanToSample; }
    PictureButton* findStationButton() const { return buttonFindStation; }
    QToolButton* recalcButton() const { return buttonRecalc; }
    QToolButton* reportButton() const { return buttonReport; }
    QPushButton* removeAllButton() const { return buttonRemoveAll; }
    QPushButton* copyLinesButton() const { return buttonCopyLines; }
    QPushButton* pasteButton() const { return buttonPaste; }
    QPushButton* importFileButton() const { return buttonImportFile; }

    // The quantification types as the form names them, by their stored value.
    static const QStringList& QuantificationTypeTexts();

    // The sample's edit and browse states, the window's side.
    void paintEditState(bool editing, bool linesEditable);
    void toggleSideList(); // the side list of samples shown or hidden

signals:
    // The user chose a station, changed the date or the quantification type.
    void sampleFieldChanged(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFields(MainData& data);
    // The samples list: every field but the picture, with the form's words, the
    // station by its code and the quantification type by its name.
    QList<RecordListModel::Column> samplesListColumns();
    QWidget* buildLinesAndResults(MainData& data);

    MainData& data;
    // The station codes the samples list shows, read again after the stations changed.
    QHash<qint64, QString> stationCodes;
    bool stationCodesStale = true;
    QScrollArea* scrollArea;
    QWidget* sideList;
    DataGrid* samplesTable;
    RelatedSamplesPanel* related;
    FillPanel* panelSample;
    FillPanel* panelTaxaSelector;
    FillPanel* panelLines;
    FillPanel* panelResults;
    FieldBinder* fields;
    QDateEdit* dateEdit;
    StationPicker* stationChoice;
    QComboBox* comboAuthor;
    QComboBox* comboCampaign;
    bool campaignTyped = false; // typed since the field was last left
    QButtonGroup* quantificationType;
    PictureButton* buttonPanToSample;
    PictureButton* buttonFindStation;
    SampleLinesGrid* linesTable;
    std::function<void()> removeLine;
    QPushButton* buttonRemoveAll;
    QPushButton* buttonCopyLines;
    QPushButton* buttonPaste;
    QPushButton* buttonImportFile; // "Importar archivo…": a table file through the same review
    QBoxLayout* bottomBarLayout;
    DataNavigator* navigator;
    QToolButton* buttonSideList;
    QToolButton* buttonRecalc;
    QToolButton* buttonReport;
};
