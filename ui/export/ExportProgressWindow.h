#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress of an export: rows written, then the file being saved, then the stop
// being carried out. It comes up only when the export lasts (a short export ends
// without it ever showing) and, once finish() has been called, never again: nothing
// of it can stay on top of what follows the export. Leaving it (its button, Escape,
// its close button) asks for the stop; the window stays until the export has ended.
class ExportProgressWindow : public QDialog {
    Q_OBJECT
public:
    // rowsText: what it says while the rows are written.
    explicit ExportProgressWindow(QWidget* parent, const QString& rowsText = QStringLiteral("Exportando resultados…"));

    // Shows the window after delayMs unless finish() comes first.
    void showAfter(int delayMs);
    void showRows(qint64 done, qint64 total);
    void showSaving();
    void showStopping();
    // The export has ended: the window goes and its pending showing is dropped.
    void finish();

    QString labelText() const;
    bool isBusy() const; // the bar runs with no end (saving or stopping)
    QPushButton* stopButton() const { return stop; }

    void reject() override;

signals:
    void stopRequested();

private:
    QLabel* label;
    QProgressBar* bar;
    QPushButton* stop;
    QTimer* showTimer;
    bool finished = false;
};
