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
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// One start, out of line so that a profiler can be told to count this alone (for
// instance valgrind --tool=callgrind --toggle-collect='*StartOnce*'); the session is
// opened by its caller, its settings and database are read here.
[[gnu::noinline]] std::unique_ptr<MainWindow> StartOnce(MainSession& session)
{
    auto window = std::make_unique<MainWindow>(session);
    window->show();
    StartupSequence sequence(session, *window, *window, nullptr);
    benchmark::DoNotOptimize(sequence.run());
    QApplication::processEvents();
    return window;
}

// Counts the paint events of the map (each one clusters and draws its markers).
struct MapPaints : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("ECNativeMap1"))
            ++count;
        return false;
    }
};

// Leaves the processor caches holding nothing of the start to come. Copying the large
// database just before its start (outside the clock) does that to the large start
// only; done before every start, both begin as a start of the program does, with cold
// caches, and the two are compared on equal terms. The buffer is written once before
// the first start, so that its pages are not faulted in again.
void EvictProcessorCaches()
{
    static std::vector<char> scratch(std::size_t(96) << 20, 1);
    for (std::size_t i = 0; i < scratch.size(); i += 64)
        scratch[i] = char(scratch[i] + 1);
    benchmark::DoNotOptimize(scratch.data());
}

struct Usage {
    double userMs = 0, systemMs = 0, minorFaults = 0, majorFaults = 0;
};

// RUSAGE_SELF: the whole process, as the benchmark's clock; RUSAGE_THREAD: the main
// thread alone, without the threads of the network and the platform.
Usage ProcessUsage(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(u.ru_utime), ms(u.ru_stime), double(u.ru_minflt), double(u.ru_majflt)};
}

// A folder holding the program's database (the starter one, or a copy of the large
// one) and a settings file with the first-run message off.
std::unique_ptr<QTemporaryDir> PreparedFolder(bool large)
{
    auto folder = std::make_unique<QTemporaryDir>();
    const QString database = folder->filePath(QStringLiteral("HIDROVAL.sqlite"));
    if (large)
        QFile::copy(SyntheticDatabasePath(), database);
    else
        CreateStarterDatabase(database);
    QFile ini(folder->filePath(QStringLiteral("HIDROVAL.INI")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Config]\nShowInitialMsg=0\n");
    ini.close();
    return folder;
}

void StartMainWindow(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    // Where the process time of the starts goes: user and kernel time, page faults,
    // the main thread's own time. When the allocator has handed the memory freed by
    // the previous start back to the system (it does so or not depending on the
    // process's allocation history), a start faults some 2000 pages in again, several
    // milliseconds of kernel time: the large start's figures jump between two levels.
    Usage spent;
    double mainThreadMs = 0;
    MapPaints paints;
    qApp->installEventFilter(&paints);
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = PreparedFolder(large);
        const QTemporaryDir& dir = *folder;
        EvictProcessorCaches();
        state.ResumeTiming();
        {
            const Usage before = ProcessUsage();
            const Usage threadBefore = ProcessUsage(RUSAGE_THREAD);
            MainSession session(AppPaths(dir.filePath(QStringLiteral("HIDROVAL"))));
            auto window = StartOnce(session);
            const Usage after = ProcessUsage();
            const Usage threadAfter = ProcessUsage(RUSAGE_THREAD);
            state.PauseTiming();
            mainThreadMs += threadAfter.userMs + threadAfter.systemMs - threadBefore.userMs - threadBefore.systemMs;
            spent.userMs += after.userMs - before.userMs;
            spent.systemMs += after.systemMs - before.systemMs;
            spent.minorFaults += after.minorFaults - before.minorFaults;
            spent.majorFaults += after.majorFaults - before.majorFaults;
            window.reset();
        }
        // Removing the copy of the database (100 MB for the large one) is no part of
        // start-up.
        folder.reset();
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["main_thread_ms"] = Counter(mainThreadMs, Counter::kAvgIterations);
    state.counters["user_ms"] = Counter(spent.userMs, Counter::kAvgIterations);
    state.counters["sys_ms"] = Counter(spent.systemMs, Counter::kAvgIterations);
    state.counters["minflt"] = Counter(spent.minorFaults, Counter::kAvgIterations);
    state.counters["majflt"] = Counter(spent.majorFaults, Counter::kAvgIterations);
    state.counters["map_paints"] = Counter(paints.count, Counter::kAvgIterations);
    qApp->removeEventFilter(&paints);
}
BENCHMARK(StartMainWindow)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

const char* const OneStartOption = "--one-start";

// One start in a process of its own, as the program starts: a fresh heap and cold
// caches, whatever the starts before it left behind (in one process the allocator
// hands memory back to the system or not depending on its history, and the figures
// of repeated starts jump between two levels). The child process times its start the
// same way (process CPU time of the window's construction, start-up sequence and
// first events) and writes it; building QApplication before is no part of it.
void StartInOwnProcess(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    Usage spent;
    for (auto _ : state) {
        auto folder = PreparedFolder(large);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(OneStartOption), folder->filePath(QStringLiteral("HIDROVAL"))});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the start in a process of its own failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 3) {
            state.SkipWithError("the start in a process of its own wrote no figures");
            return;
        }
        const double userMs = figures[0].toDouble();
        const double systemMs = figures[1].toDouble();
        state.SetIterationTime((userMs + systemMs) / 1e3);
        spent.userMs += userMs;
        spent.systemMs += systemMs;
        spent.minorFaults += figures[2].toDouble();
    }
    using benchmark::Counter;
    state.counters["user_ms"] = Counter(spent.userMs, Counter::kAvgIterations);
    state.counters["sys_ms"] = Counter(spent.systemMs, Counter::kAvgIterations);
    state.counters["minflt"] = Counter(spent.minorFaults, Counter::kAvgIterations);
}
BENCHMARK(StartInOwnProcess)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The child's side: one start on the folder's files, its process CPU time written as
// "user kernel faults".
int StartOnceAndReport(const QString& appBase)
{
    const Usage before = ProcessUsage();
    MainSession session{AppPaths(appBase)};
    auto window = StartOnce(session);
    const Usage after = ProcessUsage();
    std::printf("%.3f %.3f %.0f\n", after.userMs - before.userMs, after.systemMs - before.systemMs,
                after.minorFaults - before.minorFaults);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], OneStartOption) == 0)
        return StartOnceAndReport(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
