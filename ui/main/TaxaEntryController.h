#pragma once
#include <QObject>

class MainWindow;

// Taxa entry on the samples tab: the taxa selector tree, adding and removing lines,
// pasting taxa lists from the clipboard through the assistant, and copying the
// tables and results to the clipboard.
class TaxaEntryController : public QObject {
    Q_OBJECT
public:
    explicit TaxaEntryController(MainWindow& window);

    // Start-up: LoadTaxaTree.
    void loadTaxaTree();

private:
    MainWindow& window;
};
