#pragma once
#include "report/ReportLayout.h"
#include "report/SummaryData.h"
#include "report/SummaryMap.h"

#include <QDialog>

#include <functional>

struct AppSettings;
class Database;
struct DialogMemory;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class ReportPreviewWindow;

// "Informe resumen…" of the program menu: the stations (a checklist; none ticked is
// every station with samples), the samples (every one, those of some campaigns, or
// those of a period), and the summary report previewed in the report preview window
// or saved as PDF.
class SummaryReportDialog : public QDialog {
    Q_OBJECT
public:
    SummaryReportDialog(const Database& db, const AppSettings& settings, const SummaryMapTiles& tiles,
                        QWidget* parent = nullptr, DialogMemory* memory = nullptr);

    // What the controls choose.
    SummarySelection selection() const;
    // The report of that choice, laid out.
    ReportLayout makeReport();

    // Asks for the PDF's path; empty cancels. Tests replace it.
    using FileChooser = std::function<QString()>;
    void setFileChooser(FileChooser chooser) { chooseFile = std::move(chooser); }

    QListWidget* stationsList() const { return stations; }
    QListWidget* campaignsList() const { return campaigns; }
    QRadioButton* allSamplesRadio() const { return allRadio; }
    QRadioButton* campaignRadio() const { return byCampaignRadio; }
    QRadioButton* periodRadio() const { return byPeriodRadio; }
    QDateEdit* fromEdit() const { return from; }
    QDateEdit* toEdit() const { return to; }
    QPushButton* previewButton() const { return previewTool; }
    QPushButton* saveButton() const { return saveTool; }
    QLabel* statusLabel() const { return status; }
    // The preview window, created on first use.
    ReportPreviewWindow* previewWindow();

    void onPreviewClicked();
    void onSaveClicked();

private:
    void fillLists();
    void updateControls();
    QString askForFile();

    const Database& db;
    const AppSettings& settings;
    SummaryMapTiles tiles;
    DialogMemory* memory;
    QListWidget* stations;
    QListWidget* campaigns;
    QRadioButton* allRadio;
    QRadioButton* byCampaignRadio;
    QRadioButton* byPeriodRadio;
    QDateEdit* from;
    QDateEdit* to;
    QPushButton* previewTool;
    QPushButton* saveTool;
    QLabel* status;
    ReportPreviewWindow* preview = nullptr;
    FileChooser chooseFile;
};
