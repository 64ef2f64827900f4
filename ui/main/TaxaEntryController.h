#pragma once
#include "import/ImportGrid.h"
#include "import/ImportLimits.h"
#include "import/TaxaTree.h"
#include "rules/SampleLines.h"
#include "settings/AppSettings.h"

#include <QObject>

#include <memory>

class ResultsPanel;
class SamplesTab;
class StationsTab;
class TaxaSelector;
class ClipboardAssistant;
class ImportSession;
class WarningPanel;

// Taxa entry on the samples tab: the taxa selector tree, adding and removing lines,
// pasting taxa lists from the clipboard through the assistant, and copying the
// tables and results to the clipboard.
class TaxaEntryController : public QObject {
    Q_OBJECT
public:
    // The selector takes its place on the samples tab; the copy buttons are those of
    // both tabs and of the results panel.
    TaxaEntryController(MainData& data, RecordRules& rules, const AppSettings& settings, MainScreen& screen,
                        StationsTab& stationsTab, SamplesTab& samplesTab, ResultsPanel& resultsPanel,
                        WarningPanel& warningPanel, QObject* parent = nullptr);
    ~TaxaEntryController() override;

    // LoadTaxaTree: reads the reference taxa again and rebuilds the tree with the
    // current filter (start-up).
    void loadTaxaTree();

    TaxaSelector* selector() const { return selectorWidget; }
    ClipboardAssistant* assistant(); // the clipboard assistant, created on first use and kept
    SampleLines& lines() { return sampleLines; }

    // The columns the lines grid shows now, with their titles and widths.
    QList<LinesGridColumn> visibleLinesColumns() const;

    // Handlers.
    void onFilterChanged();      // filter typed: the tree from the rows in memory
    void onMostUsedClicked();    // "Más frecuentes": the source query read again
    void onTaxonPressed();
    void onRemoveAllClicked();   // "Eliminar todos los elementos"
    void onPasteClicked();       // "Pegar datos del portapapeles"
    void onCopyStationsClicked();
    void onCopySamplesClicked();
    void onCopyLinesClicked();   // the lines grid
    void onCopyResultsClicked();

    // The paste of a given text, as onPasteClicked does with the clipboard's.
    void pasteText(const QString& text);
    // The review in the assistant and the writing of an import session's text: what
    // pasteText does once the session is made. newSampleType is the quantification type
    // of the samples a multi-sample import creates.
    void reviewAndWrite(ImportSession& session, int newSampleType = 3, bool fromFile = false);
    // The import of a table file laid out as a paste: within the given bounds, through
    // the same review and writing.
    void importText(const QString& text, const ImportBounds& bounds, int newSampleType = 3);

private:
    void rebuildTree();
    void showProgress(const QString& text);

    MainData& data;
    RecordRules& rules;
    const AppSettings& settings;
    MainScreen& screen;
    StationsTab& stationsTab;
    SamplesTab& samplesTab;
    ResultsPanel& resultsPanel;
    WarningPanel& warningPanel;
    SampleLines sampleLines;
    TaxaSelector* selectorWidget;
    std::unique_ptr<TaxaTreeSource> source;
    ClipboardAssistant* assistantDialog = nullptr;
};
