#pragma once
#include "export/DarwinCoreArchive.h"

#include <QDialog>
#include <QMap>

#include <optional>

class Database;
class ExportJobRunner;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Exportar para GBIF (Darwin Core)…" of the program menu: the dataset's metadata
// (title, abstract, people, licence, methods...), kept in the database whenever the
// window saves or exports, the archive's file, and the export itself. Faults are listed
// before anything is written: faults of the metadata keep the window open; faulty rows
// can be left out on the user's word ("Exportar sin esas filas"). The archive is written
// in a thread of its own with a progress window that can stop it.
class DarwinCoreExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit DarwinCoreExportDialog(const Database& db, QWidget* parent = nullptr);

    // The control of a metadata item (a QLineEdit, QPlainTextEdit or, for the licence,
    // QComboBox), by its item name.
    QWidget* itemControl(const QString& key) const { return controls.value(key); }
    QLineEdit* fileEdit() const { return fileField; }
    QPushButton* exportButton() const { return acceptButton; }
    QPushButton* saveButton() const { return keepButton; }
    ExportJobRunner* exportRunner() const { return runner; }

    // The values as typed, by item name.
    QMap<QString, QString> typedMetadata() const;
    // The outcome's message, as the message box shows it.
    static QString OutcomeText(const DarwinCoreOutcome& outcome, const QString& path);
    // The faults as the window lists them: the first ones, then how many more.
    static QString ProblemsText(const QStringList& problems);

    // While an export runs, leaving stops it and the window closes once it has ended.
    void reject() override;

private:
    void onBrowseClicked();
    void onExportClicked();
    // Runs the export to its end; none when it was stopped (the window then stays, or
    // closes when it was left meanwhile).
    std::optional<DarwinCoreOutcome> runExport(const QString& path, const DarwinCoreOptions& options);
    bool saveMetadata();
    void fillFromDatabase();

    const Database& db;
    QMap<QString, QWidget*> controls;
    QLabel* identifierLabel;
    QLineEdit* fileField;
    QPushButton* acceptButton;
    QPushButton* keepButton;
    ExportJobRunner* runner;
};
