#pragma once
#include "export/GisExport.h"

#include <QDialog>

class Database;
struct DialogMemory;
class ExportJobRunner;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Exportar capa SIG…" of the program menu: the file and its format (GeoPackage by
// default, GeoJSON, Shapefile or KML) and whether a layer of the samples goes with
// the stations; the layers are written through the same code as hidroval-cli gis, in
// a thread of its own with a progress window that can stop it, and a message says
// what was written, what was left out, or why nothing was.
class GisExportDialog : public QDialog {
    Q_OBJECT
public:
    // memory: the folder the results export last saved in is where this one starts
    // too, and where it saved is kept for both.
    explicit GisExportDialog(const Database& db, QWidget* parent = nullptr, DialogMemory* memory = nullptr);

    QLineEdit* fileEdit() const { return fileField; }
    QComboBox* formatComboBox() const { return formatCombo; }
    QCheckBox* samplesCheckBox() const { return samplesCheck; }
    QPushButton* exportButton() const { return acceptButton; }

    ExportJobRunner* exportRunner() const { return runner; }

    // The outcome's message, as the message box shows it.
    static QString OutcomeText(const GisExportOutcome& outcome, bool samples);

    // While an export runs, leaving stops it and the window closes once it has ended.
    void reject() override;

private:
    void onBrowseClicked();
    void onExportClicked();
    void onFormatChosen();
    void onFileEdited();

    const Database& db;
    DialogMemory* memory;
    QLineEdit* fileField;
    QComboBox* formatCombo;
    QCheckBox* samplesCheck;
    QPushButton* acceptButton;
    ExportJobRunner* runner;
};
