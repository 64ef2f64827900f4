// The export window while its export runs in a thread of its own: the progress window
// answers (rows, then the file being saved), "Detener" leaves no file and no message,
// and the program's window closing under a running export stops it cleanly.
#include "settings/AppSettings.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TestDatabase.h"
#include "ui/export/ExportProgressWindow.h"
#include "ui/export/ResultsExportDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// Holds the export's thread at the first progress report that `at` picks, until the
// export is asked to stop (which requests the thread's interruption).
struct Hold {
    explicit Hold(std::function<bool(qint64 done, qint64 total)> at) : at(std::move(at)) {}
    std::function<bool(qint64 done, qint64 total)> at;
    QSemaphore reached;
    std::atomic_bool held{false};
    ExportProgress observer()
    {
        return [this](qint64 done, qint64 total) {
            if (!held && at(done, total)) {
                held = true;
                reached.release();
                QDeadlineTimer limit(20000);
                while (!QThread::currentThread()->isInterruptionRequested() && !limit.hasExpired())
                    QThread::msleep(1);
            }
            return true;
        };
    }
};

QStringList FolderContents(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(ResultsExportWindow, DetenerAnswersWhileRowsAreWrittenOrTheFileIsSaved)
{
    TestDatabase t;
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (1,'E1','Uno','B')");
    // Enough samples for a progress report before the last row.
    t.db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                "INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, TipoCuantificacion) "
                "SELECT i, 'M-' || i, '2022-03-01', 1, 0 FROM n");
    const struct {
        const char* when;
        std::function<bool(qint64, qint64)> at;
        QString label;
        bool busy;   // the bar runs with no end while the library saves
        bool escape; // the key rather than the button
    } cases[] = {
        {"rows", [](qint64 done, qint64 total) { return done < total; }, "Exportando resultados…", false, false},
        {"saving", [](qint64 done, qint64 total) { return done == total; }, "Guardando el archivo…", true, false},
        {"escape", [](qint64 done, qint64 total) { return done == total; }, "Guardando el archivo…", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const QString path = QDir(t.folder()).filePath("r.xlsx");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
        old.close();
        const QStringList before = FolderContents(t.folder());

        ResultsExportDialog dialog(t.db());
        dialog.show();
        dialog.fileEdit()->setText(path);
        Hold hold(c.at);
        dialog.setWorkerObserver(hold.observer());
        QString labelWhileHeld;
        bool busyWhileHeld = false;
        bool exportingWhileHeld = false;
        QString labelOnStop;
        bool visibleOnStop = false;
        QString message;
        int ticks = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = dialog.findChild<ExportProgressWindow*>(QStringLiteral("exportProgress"));
            if (!hold.reached.available() || !progress || !progress->isVisible())
                return;
            // The thread is held: this timer turning is the window answering.
            if (++ticks < 3)
                return;
            poll.stop();
            labelWhileHeld = progress->labelText();
            busyWhileHeld = progress->isBusy();
            exportingWhileHeld = dialog.isExporting();
            if (c.escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                progress->stopButton()->click();
            labelOnStop = progress->labelText();
            visibleOnStop = progress->isVisible();
        });
        MessageBoxWatch boxes; // there should be none
        poll.start(5);
        dialog.exportButton()->click(); // returns once the export has ended
        boxes.stop();
        message = boxes.last();

        EXPECT_EQ(labelWhileHeld, c.label);
        EXPECT_EQ(busyWhileHeld, c.busy);
        EXPECT_TRUE(exportingWhileHeld);
        EXPECT_EQ(labelOnStop, "Deteniendo la exportación…");
        EXPECT_TRUE(visibleOnStop) << "up until the export has ended";
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        EXPECT_FALSE(dialog.isExporting());
        EXPECT_TRUE(dialog.isVisible()) << "stays for another try";
        EXPECT_TRUE(dialog.exportButton()->isEnabled());
        EXPECT_EQ(FolderContents(t.folder()), before);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "anterior");
        old.close();
    }
}

// The program's window closed while its export runs (say, by the session ending):
// the export stops, no file and no message are left, and the window closes.
TEST(ResultsExportWindow, ClosingTheProgramStopsARunningExport)
{
    MainWindowHarness harness(MainWindowHarness::defaultSettings(), MainWindowHarness::seedTwoStations);
    ASSERT_TRUE(harness.started);
    QAction* exportAction = harness.programMenuAction(QStringLiteral("Exportar resultados…"));
    ASSERT_NE(exportAction, nullptr);

    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath("r.csv");
    Hold hold([](qint64, qint64) { return true; });
    bool dialogClosed = false;
    ModalDialogWatch<ResultsExportDialog> onDialog([&](ResultsExportDialog& dialog) {
        dialog.fileEdit()->setText(path);
        dialog.setWorkerObserver(hold.observer());
        dialog.exportButton()->click();
        dialogClosed = !dialog.isVisible();
    });
    MessageBoxWatch boxes; // there should be none
    QTimer closePoll;
    QObject::connect(&closePoll, &QTimer::timeout, [&] {
        if (!hold.reached.available())
            return;
        closePoll.stop();
        harness.window->close();
    });
    closePoll.start(5);
    exportAction->trigger();
    EXPECT_TRUE(dialogClosed);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
    EXPECT_FALSE(harness.window->isVisible());
    EXPECT_TRUE(FolderContents(out.path()).isEmpty());
}

// The export reads the file through a connection of its own: a name being typed is
// stored first, so that the file holds what the window shows.
TEST(ResultsExportWindow, WhatIsBeingTypedIsStoredBeforeTheExport)
{
    MainWindowHarness harness(MainWindowHarness::defaultSettings(), MainWindowHarness::seedTwoStations);
    ASSERT_TRUE(harness.started);
    auto* name = harness.window->findChild<QLineEdit*>(QStringLiteral("DBEdit3"));
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->text(), "Uno");
    QTest::keyClicks(name, "X");
    ASSERT_EQ(harness.session->data.stations.state(), RecordState::Edit);

    QAction* exportAction = harness.programMenuAction(QStringLiteral("Exportar resultados…"));
    ASSERT_NE(exportAction, nullptr);
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath("r.csv");
    MessageBoxWatch boxes;
    ModalDialogWatch<ResultsExportDialog> onDialog([&](ResultsExportDialog& dialog) {
        dialog.fileEdit()->setText(path);
        dialog.exportButton()->click();
    });
    exportAction->trigger();
    EXPECT_TRUE(boxes.last().startsWith("Exportadas 3 muestras")) << boxes.last().toStdString();
    EXPECT_EQ(harness.session->data.stations.state(), RecordState::Browse);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains(",UnoX,")) << text.toStdString();
    EXPECT_FALSE(text.contains(",Uno,")) << text.toStdString();
}

} // namespace

// The export starts where the last one saved, with the same choices, from one run to
// the next: the settings file keeps them.
TEST(ResultsExportWindow, TheFolderAndTheChoicesOfTheLastExportAreKept)
{
    MainWindowHarness harness(MainWindowHarness::defaultSettings(), MainWindowHarness::seedTwoStations);
    ASSERT_TRUE(harness.started);
    QAction* exportAction = harness.programMenuAction(QStringLiteral("Exportar resultados…"));
    ASSERT_NE(exportAction, nullptr);
    QTemporaryDir out;
    MessageBoxWatch boxes;
    {
        ModalDialogWatch<ResultsExportDialog> onDialog([&](ResultsExportDialog& dialog) {
            EXPECT_EQ(QFileInfo(dialog.fileEdit()->text()).absolutePath(), DocumentsFolder()) << "never the program's folder";
            EXPECT_FALSE(dialog.linesCheckBox()->isChecked());
            EXPECT_TRUE(dialog.commaRadioButton()->isChecked());
            dialog.fileEdit()->setText(QDir(out.path()).filePath("r.csv"));
            dialog.linesCheckBox()->setChecked(true);
            dialog.semicolonRadioButton()->setChecked(true);
            dialog.exportButton()->click();
        });
        exportAction->trigger();
    }
    ASSERT_TRUE(boxes.last().startsWith("Exportadas 3 muestras")) << boxes.last().toStdString();
    {
        ModalDialogWatch<ResultsExportDialog> onDialog([&](ResultsExportDialog& dialog) {
            EXPECT_EQ(QFileInfo(dialog.fileEdit()->text()).absolutePath(), out.path());
            EXPECT_TRUE(dialog.linesCheckBox()->isChecked());
            EXPECT_TRUE(dialog.semicolonRadioButton()->isChecked());
            dialog.reject();
        });
        exportAction->trigger();
    }
    EXPECT_TRUE(harness.window->close());
    const AppPaths paths(harness.dir.filePath("HIDROVAL"));
    const DialogMemory kept = ReadSettings(SettingsFilePath(paths), paths).Dialogs;
    EXPECT_EQ(kept.startFolder(FileDialogKey::ResultsExport), out.path());
    EXPECT_EQ(kept.exportLines, std::optional<bool>(true));
    EXPECT_EQ(kept.exportSemicolon, std::optional<bool>(true));
}
