#pragma once
#include "import/ImportGrid.h"
#include "import/TaxaTree.h"
#include "rules/SampleLines.h"

#include <QObject>

#include <memory>

class MainWindow;
class TaxaSelector;
class ClipboardAssistant;

// Taxa entry on the samples tab: the taxa selector tree, adding and removing lines,
// pasting taxa lists from the clipboard through the assistant, and copying the
// tables and results to the clipboard.
class TaxaEntryController : public QObject {
    Q_OBJECT
public:
    explicit TaxaEntryController(MainWindow& window);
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
    void Edit4Change();       // filter typed: the tree from the rows in memory
    void CheckBox2Click();    // "Más frecuentes": the source query read again
    void TreeView2MouseDown();
    void SpeedButton41Click(); // "Eliminar todos los elementos"
    void SpeedButton4Click();  // "Pegar datos del portapapeles"
    void SpeedButton8Click();  // stations copy
    void SpeedButton7Click();  // samples copy
    void SpeedButton20Click(); // lines-grid copy
    void SpeedButton26Click(); // results copy

    // The paste of a given text, as SpeedButton4Click does with the clipboard's.
    void pasteText(const QString& text);

private:
    void rebuildTree();
    void showProgress(const QString& text);

    MainWindow& window;
    SampleLines sampleLines;
    TaxaSelector* selectorWidget;
    std::unique_ptr<TaxaTreeSource> source;
    ClipboardAssistant* Form4 = nullptr;
};
