#pragma once
#include <QDialog>

class Database;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct ExportOutcome;

// "Exportar resultados…" of the program menu: the file (.xlsx or .csv), whether the
// taxa lines go with the results, the CSV separator; the export runs through the
// same code as hidroval-cli export, with a progress window that can stop it, and
// ends with a message saying what was written or why nothing was.
class ResultsExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResultsExportDialog(const Database& db, QWidget* parent = nullptr);

    QLineEdit* fileEdit() const { return fileField; }
    QCheckBox* linesCheckBox() const { return linesCheck; }
    QRadioButton* commaRadioButton() const { return commaRadio; }
    QRadioButton* semicolonRadioButton() const { return semicolonRadio; }
    QPushButton* exportButton() const { return acceptButton; }

    // The outcome's message, as the message box shows it.
    static QString OutcomeText(const ExportOutcome& outcome);

private:
    void onBrowseClicked();
    void onExportClicked();
    void updateControls();

    const Database& db;
    QLineEdit* fileField;
    QCheckBox* linesCheck;
    QRadioButton* commaRadio;
    QRadioButton* semicolonRadio;
    QPushButton* acceptButton;
};
