#pragma once
#include <QList>
#include <QObject>

struct AppSettings;
struct DialogMemory;
class MainData;
class MainScreen;
class ReportPreviewWindow;
class SamplesTab;
class WarningPanel;

// "Previsualizar informe" of the samples tab (SpeedButton5Click): the current sample,
// recomputed and stored first, or the rows chosen in the visible samples list, as
// stored, laid out and shown in the preview window. Failures stay silent: no
// message, no window, the warning panel hidden as usual.
class ReportController : public QObject {
    Q_OBJECT
public:
    // The samples tab gives the button, the samples list and the bar where the warning
    // panel says the report is being prepared; the screen recomputes and stores the
    // current sample's results before it is reported.
    ReportController(MainData& data, MainScreen& screen, SamplesTab& samplesTab, WarningPanel& warningPanel,
                     QObject* parent = nullptr);

    void onReportClicked();
    // The samples the report covers, in the order the user chose them; the rows of
    // the list become current one after the other, as scrolling to them does.
    QList<qint64> chosenSamples();
    // The preview window, a dialog of the main window, created on first use and kept.
    ReportPreviewWindow* previewWindow();
    // Where the preview's export dialogs open and remember their folders.
    void setDialogMemory(DialogMemory* memory);
    // Where the lab's report header comes from (none: the program's own header).
    void setSettings(const AppSettings* settings) { appSettings = settings; }

private:
    MainData& data;
    MainScreen& screen;
    SamplesTab& samplesTab;
    WarningPanel& warningPanel;
    ReportPreviewWindow* preview = nullptr;
    DialogMemory* dialogMemory = nullptr;
    const AppSettings* appSettings = nullptr;
};
