#pragma once
#include "import/StationImport.h"

#include <QDialog>

#include <optional>

class Database;
class EditHistory;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// "Importar estaciones…" of the stations tab: a table file (CSV, TSV, .xlsx, .ods) and
// its sheet, the column of each station field (guessed from the titles, changeable),
// and the plan: each new station, each change of an existing one as old → new, and
// every value that cannot be read with its row and column. "Importar" writes the plan
// in one transaction, once any change of existing stations has been confirmed; it
// stays off while a problem remains.
class StationImportDialog : public QDialog {
    Q_OBJECT
public:
    // The import is one edit of the history when one is given.
    explicit StationImportDialog(const Database& db, QWidget* parent = nullptr, EditHistory* history = nullptr);

    // Reads a file (its first sheet, or the one chosen) and plans from it.
    void openFile(const QString& path);

    QLineEdit* fileEdit() const { return fileField; }
    QComboBox* sheetComboBox() const { return sheetCombo; }
    QComboBox* columnComboBox(StationField field) const { return columnCombos[size_t(field)]; }
    QTreeWidget* planList() const { return planView; }
    QListWidget* problemsList() const { return problemsView; }
    QLabel* summaryLabel() const { return summary; }
    QPushButton* importButton() const { return acceptButton; }

    // What the last import wrote; empty until one succeeded.
    const StationImportResult& result() const { return written; }

private:
    void onBrowseClicked();
    void onSheetChosen();
    void readTable(const QString& sheet);
    void fillColumnChoices();
    void replan();
    void onImportClicked();

    const Database& db;
    EditHistory* history = nullptr;
    QLineEdit* fileField;
    QComboBox* sheetCombo;
    std::array<QComboBox*, StationFieldCount> columnCombos{};
    QTreeWidget* planView;
    QListWidget* problemsView;
    QLabel* summary;
    QPushButton* acceptButton;
    std::optional<TableFile> table;
    StationImportPlan plan;
    StationImportResult written;
    bool filling = false;
};
