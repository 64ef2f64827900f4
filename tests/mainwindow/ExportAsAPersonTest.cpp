// The export windows ("Exportar resultados…", "Exportar para GBIF (Darwin Core)…",
// "Exportar capa SIG…") used as a person uses them: the program menu, the export window
// through its real modal loop, clicks on what is on the screen, then the program closed.
// An export that ends before its progress shows must leave nothing over its message.
#include "tests/support/ExportPerson.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/PublishableSeed.h"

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

// An export window of the program menu and what its export says once done.
struct ExportWindow {
    const char* action;
    const char* file;        // written at once and while the progress is up
    const char* secondFile;  // another format written at once; empty: none
    const char* stopFile;    // stopped, and failed in a folder that does not exist
    const char* doneMessage; // how the message of a finished export begins
    std::function<void(Database&)> seed = MainWindowHarness::seedTwoStations;
};

void EveryOutcomeEndsInTheProgramWindowAndTheProgramCloses(const ExportWindow& window)
{
    enum class Ending { AtOnce, WhileProgressIsUp, Stopped, Failed };
    const QString file = QString::fromLatin1(window.file);
    const QString done = QString::fromUtf8(window.doneMessage);
    const QString stopFile = QString::fromLatin1(window.stopFile);
    struct Case {
        QString name;
        QString file;
        Ending ending;
        QString message; // how the message begins; empty: none
    };
    QList<Case> cases = {
        {"at once", file, Ending::AtOnce, done},
        {"ends while the progress is up", file, Ending::WhileProgressIsUp, done},
        {"stopped", stopFile, Ending::Stopped, {}},
        {"failed", "no-such-folder/" + stopFile, Ending::Failed, "No se ha exportado nada"},
    };
    if (*window.secondFile)
        cases.append({"another format at once", QString::fromLatin1(window.secondFile), Ending::AtOnce, done});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        MainWindowHarness harness(MainWindowHarness::defaultSettings(), window.seed);
        ASSERT_TRUE(harness.started);
        QAction* exportAction = harness.programMenuAction(QString::fromUtf8(window.action));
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
        person.workerObserver = hold.observer();

        exportAction->trigger(); // returns once the export window is gone
        person.stop();

        EXPECT_FALSE(person.gaveUp) << "the windows stopped answering";
        EXPECT_FALSE(person.progressOverMessage);
        EXPECT_EQ(ExportPerson::visibleProgress(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (c.ending == Ending::WhileProgressIsUp || c.ending == Ending::Stopped) {
            EXPECT_TRUE(person.progressSeen);
        }
        if (!c.message.isEmpty()) {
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

TEST(ExportAsAPerson, ResultsEveryOutcomeEndsInTheProgramWindowAndTheProgramCloses)
{
    EveryOutcomeEndsInTheProgramWindowAndTheProgramCloses(
        {"Exportar resultados…", "r.xlsx", "r.csv", "r.csv", "Exportadas 3 muestras"});
}

TEST(ExportAsAPerson, DarwinCoreEveryOutcomeEndsInTheProgramWindowAndTheProgramCloses)
{
    EveryOutcomeEndsInTheProgramWindowAndTheProgramCloses(
        {"Exportar para GBIF (Darwin Core)…", "gbif.zip", "", "gbif.zip", "Exportados 3 eventos de muestreo",
         SeedPublishable});
}

TEST(ExportAsAPerson, GisLayersEveryOutcomeEndsInTheProgramWindowAndTheProgramCloses)
{
    EveryOutcomeEndsInTheProgramWindowAndTheProgramCloses(
        {"Exportar capa SIG…", "capa.gpkg", "capa.geojson", "capa.shp", "Exportadas 2 estaciones", SeedPublishable});
}

// The program's window closed while an export runs (its progress up, its thread held
// in the middle): the export stops and leaves nothing, no message follows, the export
// window goes and the program's window closes.
TEST(ExportAsAPerson, ClosingTheProgramStopsARunningExport)
{
    const struct {
        const char* action;
        const char* file;
    } cases[] = {
        {"Exportar para GBIF (Darwin Core)…", "gbif.zip"},
        {"Exportar capa SIG…", "capa.shp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        MainWindowHarness harness(MainWindowHarness::defaultSettings(), SeedPublishable);
        ASSERT_TRUE(harness.started);
        QAction* exportAction = harness.programMenuAction(QString::fromUtf8(c.action));
        ASSERT_NE(exportAction, nullptr);
        QTemporaryDir out;

        Hold hold;
        hold.at = [](qint64, qint64) { return true; };
        ExportPerson person;
        person.path = QDir(out.path()).filePath(c.file);
        person.workerObserver = hold.observer();
        bool closed = false;
        person.onProgressShown = [&] { closed = harness.window->close(); };

        exportAction->trigger();
        person.stop();

        EXPECT_FALSE(person.gaveUp) << "the windows stopped answering";
        EXPECT_TRUE(person.progressSeen);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(harness.window->isVisible());
        EXPECT_TRUE(person.messages.isEmpty()) << person.messages.join('|').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(ExportPerson::visibleProgress(), nullptr);
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(ReadAll(harness.dir.filePath("HIDROVAL.INI")).contains("[Map]"));
    }
}

} // namespace
