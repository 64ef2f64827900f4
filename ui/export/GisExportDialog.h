#pragma once
#include "export/GisExport.h"

#include <QDialog>

class Database;
struct DialogMemory;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Exportar capa SIG…" of the program menu: the file and its format (GeoPackage by
// default, GeoJSON, Shapefile or KML) and whether a layer of the samples goes with
// the stations; the layers are written through the same code as hidroval-cli gis,
// and a message says what was written, what was left out, or why nothing was.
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

    // The outcome's message, as the message box shows it.
    static QString OutcomeText(const GisExportOutcome& outcome, bool samples);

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
};
