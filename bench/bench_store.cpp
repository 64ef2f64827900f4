// Store figures on a large database: opening the tables of the main window, scrolling
// through every sample, and a locate.
#include "bench/SyntheticDatabase.h"
#include "store/DataSet.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

struct Tables {
    explicit Tables(const Database& db)
        : stations(db, QStringLiteral("Tbl_Estaciones")), samples(db, QStringLiteral("Tbl_Muestra")),
          taxa(db, QStringLiteral("Que_Taxones"))
    {
    }
    void open()
    {
        stations.open();
        samples.open();
        taxa.open();
    }
    DataSet stations, samples, taxa;
};

Database& benchDatabase()
{
    static Database db(QStringLiteral("bench"));
    if (!db.isOpen())
        db.openFile(SyntheticDatabasePath());
    return db;
}

void OpenMainTables(benchmark::State& state)
{
    Database& db = benchDatabase();
    for (auto _ : state) {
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
            total += t.samples.asInt(QStringLiteral("IDEstacion"));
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
        id = (id * 7919) % 100000 + 1;
        benchmark::DoNotOptimize(t.samples.locate(QStringLiteral("ID"), id));
    }
}
BENCHMARK(LocateSampleById)->Unit(benchmark::kMicrosecond);

void LocateStationByCode(benchmark::State& state)
{
    Database& db = benchDatabase();
    Tables t(db);
    t.open();
    int n = 1;
    for (auto _ : state) {
        n = (n * 31) % 10000 + 1;
        benchmark::DoNotOptimize(t.stations.locate(QStringLiteral("Codigo"),
                                                   QStringLiteral("e%1").arg(n, 5, 10, QLatin1Char('0')),
                                                   LocateCaseInsensitive));
    }
}
BENCHMARK(LocateStationByCode)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
