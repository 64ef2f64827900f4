#include "ui/main/TaxaEntryController.h"

#include "ui/main/MainWindow.h"

TaxaEntryController::TaxaEntryController(MainWindow& w) : QObject(&w), window(w) {}

void TaxaEntryController::loadTaxaTree() {}
