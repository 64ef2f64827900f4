// Start-up of the main window (the window built and shown, then its start-up
// sequence: settings, database, tables, pick lists, map markers) on the starter
// database and on a copy of the large synthetic one (10 000 stations, 100 000
// samples); process CPU time. The large database should cost little more.
#include "app/startup/StartupSequence.h"
#include "bench/SyntheticDatabase.h"
#include "rules/MainSession.h"
#include "store/StarterDatabase.h"
#include "ui/main/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

void StartMainWindow(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        const QTemporaryDir& dir = *folder;
        const QString database = dir.filePath(QStringLiteral("HIDROVAL.sqlite"));
        if (large)
            QFile::copy(SyntheticDatabasePath(), database);
        else
            CreateStarterDatabase(database);
        QFile ini(dir.filePath(QStringLiteral("HIDROVAL.INI")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Config]\nShowInitialMsg=0\n");
        ini.close();
        state.ResumeTiming();
        {
            MainSession session(AppPaths(dir.filePath(QStringLiteral("HIDROVAL"))));
            auto window = std::make_unique<MainWindow>(session);
            window->show();
            StartupSequence sequence(session, *window, *window, nullptr);
            benchmark::DoNotOptimize(sequence.run());
            QApplication::processEvents();
            state.PauseTiming();
            window.reset();
        }
        // Removing the copy of the database (100 MB for the large one) is no part of
        // start-up.
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartMainWindow)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
