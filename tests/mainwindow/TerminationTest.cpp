// A real SIGTERM or SIGINT to the program while a modal window is up: the modal windows
// are left, innermost first, the program's window closes as on any other close (pending
// edits posted, settings written) and nothing of an export is left behind.
#include "app/startup/TerminationRequest.h"
#include "tests/support/ExportPerson.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/PublishableSeed.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Termination, ASignalLeavesTheModalWindowsAndClosesTheProgram)
{
    enum class When { ExportWindowOpen, ProgressUp, MessageUp };
    const struct {
        const char* name;
        When when;
        int signal;
        const char* action = "Exportar resultados…";
        const char* file = "r.xlsx";
    } cases[] = {
        {"export window open, SIGTERM", When::ExportWindowOpen, SIGTERM},
        {"progress up, SIGTERM", When::ProgressUp, SIGTERM},
        {"progress up, SIGINT", When::ProgressUp, SIGINT},
        {"outcome message up, SIGTERM", When::MessageUp, SIGTERM},
        {"GBIF progress up, SIGTERM", When::ProgressUp, SIGTERM, "Exportar para GBIF (Darwin Core)…", "gbif.zip"},
        {"GIS progress up, SIGTERM", When::ProgressUp, SIGTERM, "Exportar capa SIG…", "capa.gpkg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowHarness harness(MainWindowHarness::defaultSettings(), SeedPublishable);
        ASSERT_TRUE(harness.started);
        TerminationRequest termination;
        termination.startupFinished();
        // Something typed and not yet posted must reach the database.
        auto* name = harness.window->findChild<QLineEdit*>(QStringLiteral("DBEdit3"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, "X");

        QTemporaryDir out;
        const QString path = QDir(out.path()).filePath(c.file);
        const auto signal = [&c] { ::kill(::getpid(), c.signal); };
        // The thread waits in the progress until it is told to stop.
        std::atomic_bool holding{c.when == When::ProgressUp};
        ExportPerson person;
        person.workerObserver = [&holding](qint64, qint64) {
            while (holding && !QThread::currentThread()->isInterruptionRequested())
                QThread::msleep(1);
            return true;
        };
        person.onExportWindow = [&](ResultsExportDialog&) {
            if (c.when == When::ExportWindowOpen)
                signal();
        };
        person.path = c.when == When::ExportWindowOpen ? QString() : path;
        if (c.when == When::ProgressUp)
            person.onProgressShown = signal;
        if (c.when == When::MessageUp)
            person.onMessageShown = signal;

        QAction* exportAction = harness.programMenuAction(QString::fromUtf8(c.action));
        ASSERT_NE(exportAction, nullptr);
        exportAction->trigger();
        person.stop();
        // The close of the program's window is asked once the modal loops have returned.
        QDeadlineTimer limit(10000);
        while (harness.window->isVisible() && !limit.hasExpired())
            QTest::qWait(20);

        EXPECT_FALSE(person.gaveUp);
        EXPECT_FALSE(harness.window->isVisible()) << "the program's window is still open";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(ExportPerson::visibleProgress(), nullptr);
        EXPECT_TRUE(ReadAll(harness.dir.filePath("HIDROVAL.INI")).contains("[Map]"));
        Database check("termination-check");
        check.openFile(harness.dir.filePath("HIDROVAL.sqlite"));
        QSqlQuery name1 = check.exec("SELECT Nombre FROM Tbl_Estaciones WHERE ID = 1");
        ASSERT_TRUE(name1.next());
        EXPECT_EQ(name1.value(0).toString(), "UnoX");
        // A stopped export leaves nothing; a finished one its file alone.
        const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, c.when == When::MessageUp ? QStringList{c.file} : QStringList{}) << left.join(' ').toStdString();
    }
}

} // namespace
