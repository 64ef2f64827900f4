#include "ui/export/ExportProgressWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ExportProgressWindow::ExportProgressWindow(QWidget* parent, const QString& rowsText) : QDialog(parent)
{
    setObjectName(QStringLiteral("exportProgress"));
    // Modal to the export window only: the program's window keeps repainting.
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(rowsText, this);
    label->setObjectName(QStringLiteral("exportProgressLabel"));
    label->setMinimumWidth(320);
    layout->addWidget(label);
    bar = new QProgressBar(this);
    bar->setRange(0, 1000);
    bar->setValue(0);
    layout->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    stop = new QPushButton(QStringLiteral("Detener"), this);
    stop->setObjectName(QStringLiteral("stopButton"));
    stop->setAutoDefault(false);
    buttons->addWidget(stop);
    layout->addLayout(buttons);
    connect(stop, &QPushButton::clicked, this, &ExportProgressWindow::reject);

    showTimer = new QTimer(this);
    showTimer->setSingleShot(true);
    connect(showTimer, &QTimer::timeout, this, [this] {
        if (!finished)
            show();
    });
}

void ExportProgressWindow::showAfter(int delayMs)
{
    if (!finished)
        showTimer->start(delayMs);
}

void ExportProgressWindow::showRows(qint64 done, qint64 total)
{
    if (bar->maximum() == 0)
        return; // saving or stopping already
    bar->setValue(total > 0 ? int(done * 1000 / total) : 1000);
}

void ExportProgressWindow::showSaving()
{
    if (stop->isEnabled()) {
        // Once every row is out a workbook is still to be compressed, which takes a
        // while for a large database and reports nothing until it is done.
        label->setText(QStringLiteral("Guardando el archivo…"));
        bar->setRange(0, 0);
    }
}

void ExportProgressWindow::showStopping()
{
    label->setText(QStringLiteral("Deteniendo la exportación…"));
    bar->setRange(0, 0);
    stop->setEnabled(false);
    if (!finished)
        show();
}

void ExportProgressWindow::finish()
{
    finished = true;
    showTimer->stop();
    hide();
}

QString ExportProgressWindow::labelText() const
{
    return label->text();
}

bool ExportProgressWindow::isBusy() const
{
    return bar->maximum() == 0;
}

void ExportProgressWindow::reject()
{
    // The window stays until the export has ended; finish() takes it away.
    if (finished)
        QDialog::reject();
    else if (stop->isEnabled())
        emit stopRequested();
}
