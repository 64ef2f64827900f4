#pragma once
#include "export/ResultsExport.h"

#include <QDialog>

class Database;
struct DialogMemory;
class ExportJobRunner;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Exportar resultados…" of the program menu: the file (.xlsx or .csv), whether the
// taxa lines go with the results, the CSV separator; the export runs through the
// same code as hidroval-cli export, with a progress window that can stop it, and
// ends with a message saying what was written or why nothing was.
class ResultsExportDialog : public QDialog {
    Q_OBJECT
public:
    // memory: where the file was last saved and the choices made then, which the
    // dialog starts from and keeps when an export starts (none: the documents folder
    // and the plain choices each time).
    explicit ResultsExportDialog(const Database& db, QWidget* parent = nullptr, DialogMemory* memory = nullptr);

    QLineEdit* fileEdit() const { return fileField; }
    QCheckBox* linesCheckBox() const { return linesCheck; }
    QRadioButton* commaRadioButton() const { return commaRadio; }
    QRadioButton* semicolonRadioButton() const { return semicolonRadio; }
    QPushButton* exportButton() const { return acceptButton; }

    // True while an export runs (its progress window open).
    bool isExporting() const;
    // Stops a running export and waits until it has ended, leaving no file; no message
    // follows and the window closes. For the program's window closing under it.
    void stopExport();
    // Watches the export from its own thread (see ExportJob::setWorkerObserver).
    void setWorkerObserver(ExportProgress observer);

    // The outcome's message, as the message box shows it.
    static QString OutcomeText(const ExportOutcome& outcome);

    // While an export runs, leaving stops it and the window closes once it has ended.
    void reject() override;

private:
    void onBrowseClicked();
    void onExportClicked();
    // The folder, the lines switch and the separator of the export starting, for the
    // next time.
    void rememberChoices();
    void updateControls();

    const Database& db;
    DialogMemory* memory;
    QLineEdit* fileField;
    QCheckBox* linesCheck;
    QRadioButton* commaRadio;
    QRadioButton* semicolonRadio;
    QPushButton* acceptButton;
    ExportJobRunner* runner;
};
