// Store figures on a large database: opening the tables of the main window, scrolling
// through every sample, and a locate.
#include "bench/SyntheticDatabase.h"
#include "store/SampleRecords.h"
#include "store/StationRecords.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// Binds the two record sets to one Database. Nothing is read until open() is called, so each
// benchmark first constructs the sets and then opens them.
struct Tables {
    explicit Tables(const Database& db)
        : stations(db), samples(db)
    {
    }
    void open()
    {
        stations.open();
        samples.open();
    }
    StationRecords stations;
    SampleRecords samples;
};

Database& benchDatabase()
{
    // One connection per process, shared by all three benchmarks. The synthetic file is opened
    // only on the first call, and each benchmark calls this before its timed loop, so opening the
    // file is never timed.
    static Database db(QStringLiteral("bench"));
    if (!db.isOpen())
        db.openFile(SyntheticDatabasePath());
    return db;
}

void OpenMainTables(benchmark::State& state)
{
    Database& db = benchDatabase();
    for (auto _ : state) {
        // A fresh Tables each iteration, so every pass times building and opening both record
        // sets; recordCount goes to DoNotOptimize so that work is kept.
        Tables t(db);
        t.open();
        benchmark::DoNotOptimize(t.samples.recordCount());
    }
}
BENCHMARK(OpenMainTables)->Unit(benchmark::kMillisecond);

void ScrollAllSamples(benchmark::State& state)
{
    Database& db = benchDatabase();
    Tables t(db);
    t.open();
    for (auto _ : state) {
        double total = 0;
        t.samples.first();
        while (!t.samples.isEof()) {
            // Summing each record's station id (0 when it has none) makes every record read feed a
            // result the compiler must keep.
            total += double(t.samples.record().stationId.value_or(0));
            t.samples.next();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["samples"] = t.samples.recordCount();
}
BENCHMARK(ScrollAllSamples)->Unit(benchmark::kMillisecond)->Iterations(1);

void LocateSampleById(benchmark::State& state)
{
    Database& db = benchDatabase();
    Tables t(db);
    t.open();
    int id = 1;
    for (auto _ : state) {
        // Scatters the ids over 1 to 100000. From 1 the walk gives 7920, then 7920 * 7919 =
        // 62718480, % 100000 + 1 = 18481. The largest product, 100000 * 7919, still fits in int.
        id = (id * 7919) % 100000 + 1;
        benchmark::DoNotOptimize(t.samples.moveToId(id));
    }
}
BENCHMARK(LocateSampleById)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
