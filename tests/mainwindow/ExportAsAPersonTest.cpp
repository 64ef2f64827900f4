// "Exportar resultados…" used as a person uses it: the program menu, the export window
// through its real modal loop, clicks on what is on the screen, then the program closed.
// An export that ends before its progress shows must leave nothing over its message.
#include "tests/support/ExportPerson.h"
#include "tests/support/MainWindowHarness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace {

// Holds the export's thread at its first report whose `at` is true, until released
// or asked to stop.
struct Hold {
    std::function<bool(qint64 done, qint64 total)> at;
    std::atomic_bool release{false};
    ExportProgress observer()
    {
        return [this](qint64 done, qint64 total) {
            if (at && at(done, total)) {
                at = nullptr;
                QDeadlineTimer limit(30000);
                while (!release && !QThread::currentThread()->isInterruptionRequested() && !limit.hasExpired())
                    QThread::msleep(1);
            }
            return true;
        };
    }
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ExportAsAPerson, EveryOutcomeEndsInTheProgramWindowAndTheProgramCloses)
{
    enum class Ending { AtOnce, WhileProgressIsUp, Stopped, Failed };
    const struct {
        const char* name;
        const char* file;
        Ending ending;
        const char* message; // how the message begins; empty: none
    } cases[] = {
        {"csv at once", "r.csv", Ending::AtOnce, "Exportadas 3 muestras"},
        {"xlsx at once", "r.xlsx", Ending::AtOnce, "Exportadas 3 muestras"},
        {"ends while the progress is up", "r.xlsx", Ending::WhileProgressIsUp, "Exportadas 3 muestras"},
        {"stopped", "r.csv", Ending::Stopped, ""},
        {"failed", "no-such-folder/r.csv", Ending::Failed, "No se ha exportado nada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowHarness harness(MainWindowHarness::defaultSettings(), MainWindowHarness::seedTwoStations);
        ASSERT_TRUE(harness.started);
        QAction* exportAction = harness.programMenuAction(QStringLiteral("Exportar resultados…"));
        ASSERT_NE(exportAction, nullptr);
        QTemporaryDir out;
        const QString path = QDir(out.path()).filePath(c.file);

        Hold hold;
        if (c.ending == Ending::WhileProgressIsUp || c.ending == Ending::Stopped)
            hold.at = [](qint64 done, qint64 total) { return done == total; };
        ExportPerson person;
        person.path = path;
        person.stopOnProgress = c.ending == Ending::Stopped;
        if (c.ending == Ending::WhileProgressIsUp)
            person.onProgressShown = [&hold] { hold.release = true; };
        person.onExportWindow = [&](ResultsExportDialog& dialog) { dialog.setWorkerObserver(hold.observer()); };

        exportAction->trigger(); // returns once the export window is gone
        person.stop();

        EXPECT_FALSE(person.gaveUp) << "the windows stopped answering";
        EXPECT_FALSE(person.progressOverMessage);
        EXPECT_EQ(ExportPerson::visibleProgress(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (c.ending == Ending::WhileProgressIsUp || c.ending == Ending::Stopped) {
            EXPECT_TRUE(person.progressSeen);
        }
        if (*c.message) {
            ASSERT_EQ(person.messages.size(), 1) << person.messages.join('|').toStdString();
            EXPECT_TRUE(person.messages.first().startsWith(c.message)) << person.messages.first().toStdString();
        } else {
            EXPECT_TRUE(person.messages.isEmpty()) << person.messages.join('|').toStdString();
        }
        const bool written = c.ending == Ending::AtOnce || c.ending == Ending::WhileProgressIsUp;
        EXPECT_EQ(QFile::exists(path), written);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), written ? 1 : 0);

        // A progress window that came up late would show now, over nothing.
        QTest::qWait(600);
        EXPECT_EQ(ExportPerson::visibleProgress(), nullptr);

        // The program then closes as always: the window goes and the settings are written.
        const QString settingsFile = harness.dir.filePath("HIDROVAL.INI");
        ASSERT_EQ(ReadAll(settingsFile), MainWindowHarness::defaultSettings());
        EXPECT_TRUE(harness.window->close());
        EXPECT_FALSE(harness.window->isVisible());
        EXPECT_TRUE(ReadAll(settingsFile).contains("[Map]")) << ReadAll(settingsFile).toStdString();
    }
}

} // namespace
