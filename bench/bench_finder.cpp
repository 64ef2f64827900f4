// Station finder figures for 10 000 and 100 000 stations: opening the finder window (its
// stations kept from the last opening, checked unchanged, filtered and listed), the
// first opening (the station table read and filtered, nothing kept), the filter alone
// over the rows read, and one keystroke in the finder window (filter and list); then a
// table whose stations carry their three map pictures, read with the pictures left out
// (as the finder does) and with every column.
#include "bench/SyntheticDatabase.h"
#include "finder/FinderStationsReader.h"
#include "finder/StationFilter.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"
#include "ui/finder/StationFinderDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <map>
#include <memory>

namespace {

// The databases stay open across the benchmarks and are closed before the application
// object goes away.
std::map<int, std::unique_ptr<Database>> openDatabases;
std::unique_ptr<Database> picturesDb;

Database& stationDatabase(int stations)
{
    auto& db = openDatabases[stations];
    if (!db) {
        db = std::make_unique<Database>(QStringLiteral("bench-finder-%1").arg(stations));
        db->openFile(SyntheticDatabasePath({stations, 0, 0}));
    }
    return *db;
}

// 200 stations, each with three 250 x 250 pictures of 24 bits (about 188 kB each).
Database& pictureDatabase()
{
    std::unique_ptr<Database>& db = picturesDb;
    if (db)
        return *db;
    const QString path = QDir::temp().filePath(QStringLiteral("hidroval-bench-finder-pictures.sqlite"));
    if (!QFile::exists(path)) {
        const QString building = path + QStringLiteral(".building");
        QFile::remove(building);
        CreateStarterDatabase(building);
        Database w(QStringLiteral("bench-finder-build"));
        w.openFile(building);
        w.exec(QStringLiteral("DELETE FROM Tbl_Estaciones"));
        Transaction tx(w);
        QByteArray picture(250 * 250 * 3 + 54, 'x');
        for (int i = 1; i <= 200; ++i)
            w.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Cuenca, TipoFormVegetal, Observaciones, "
                                  "ImgMapaSituacion, ImgMapaEmplazamiento, ImgOrtoEmplazamiento) VALUES (?,?,?,?,?,?,?,?,?)"),
                   {i, QStringLiteral("E%1").arg(i), QStringLiteral("Estación %1").arg(i), QStringLiteral("Cuenca %1").arg(i % 9),
                    i % 2 ? QStringLiteral("P") : QStringLiteral("B"), QStringLiteral("Aguas abajo del río Negro"), picture,
                    picture, picture});
        tx.commit();
        w.close();
        QFile::rename(building, path);
    }
    db = std::make_unique<Database>(QStringLiteral("bench-finder-pictures"));
    db->openFile(path);
    return *db;
}

// What the finder does before it shows, every time the user opens it: the stations of
// the last opening checked unchanged, then filtered by the text left in the box and
// listed. The first opening of a session (or the first after a station changed) is the
// one below.
void BM_FinderOpening(benchmark::State& state)
{
    Database& db = stationDatabase(int(state.range(0)));
    StationFinderDialog finder;
    finder.filterEdit()->setText(QStringLiteral("río 12"));
    finder.setConnection(&db);
    finder.refreshStationList(); // the first opening
    int reads = 0;
    for (auto _ : state) {
        finder.refreshStationList();
        reads += finder.cache().lastCallRead() ? 1 : 0;
    }
    state.counters["passing"] = double(finder.stationModel()->rowCount());
    state.counters["reads"] = double(reads);
}
BENCHMARK(BM_FinderOpening)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first opening: the station table read and filtered, nothing kept.
void BM_FinderFirstOpening(benchmark::State& state)
{
    Database& db = stationDatabase(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindStations(db, QStringLiteral("río 12")));
    state.counters["passing"] = double(FindStations(db, QStringLiteral("río 12")).size());
}
BENCHMARK(BM_FinderFirstOpening)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same first opening in the finder window: its stations checked against the
// table (nothing kept), read, filtered by the text left in the box and listed.
void BM_FinderWindowFirstOpening(benchmark::State& state)
{
    Database& db = stationDatabase(int(state.range(0)));
    qint64 passing = 0;
    int reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto finder = std::make_unique<StationFinderDialog>();
        finder->filterEdit()->setText(QStringLiteral("río 12"));
        finder->setConnection(&db);
        state.ResumeTiming();
        finder->refreshStationList();
        state.PauseTiming();
        passing = finder->stationModel()->rowCount();
        reads += finder->cache().lastCallRead() ? 1 : 0;
        finder.reset();
        state.ResumeTiming();
    }
    state.counters["passing"] = double(passing);
    state.counters["reads"] = double(reads);
}
BENCHMARK(BM_FinderWindowFirstOpening)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first opening after start-up: the stations read ahead on a connection of their
// own (not timed; the window's thread does not wait for it), then taken, checked
// unchanged, filtered and listed by the finder window.
void BM_FinderFirstOpeningReadAhead(benchmark::State& state)
{
    Database& db = stationDatabase(int(state.range(0)));
    int taken = 0;
    qint64 passing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<FinderStationsCache>();
        cache->prefetch(db);
        while (!cache->prefetchEnded())
            QThread::msleep(1);
        auto finder = std::make_unique<StationFinderDialog>();
        finder->shareCache(cache.get());
        finder->filterEdit()->setText(QStringLiteral("río 12"));
        finder->setConnection(&db);
        state.ResumeTiming();
        finder->refreshStationList();
        state.PauseTiming();
        taken += cache->lastCallPrefetched() ? 1 : 0;
        passing = finder->stationModel()->rowCount();
        finder.reset();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["passing"] = double(passing);
    state.counters["taken"] = double(taken);
}
BENCHMARK(BM_FinderFirstOpeningReadAhead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The filter alone over the stations the finder keeps (what a keystroke costs before
// the list is handed to the view).
void BM_FilterOnly(benchmark::State& state)
{
    const FinderStationList stations = ReadFinderStations(stationDatabase(int(state.range(0))));
    const QString key = FinderFilterKey(QStringLiteral("río 12"));
    for (auto _ : state)
        benchmark::DoNotOptimize(stations.matching(key));
}
BENCHMARK(BM_FilterOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Typing one letter in the finder's box: the list read, filtered and handed to the view.
void BM_FinderWindowKeystroke(benchmark::State& state)
{
    Database& db = stationDatabase(int(state.range(0)));
    StationFinderDialog finder;
    finder.setConnection(&db);
    finder.refreshStationList();
    finder.resize(540, 360);
    finder.show();
    bool odd = false;
    for (auto _ : state) {
        finder.filterEdit()->setText(odd ? QStringLiteral("río 1") : QStringLiteral("río 12"));
        odd = !odd;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FinderWindowKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PicturesLeftOut(benchmark::State& state)
{
    Database& db = pictureDatabase();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindStations(db, QStringLiteral("negro")));
}
BENCHMARK(BM_PicturesLeftOut)->Unit(benchmark::kMillisecond);

// For comparison: every column read, pictures included, as a plain SELECT * would.
void BM_EveryColumnRead(benchmark::State& state)
{
    Database& db = pictureDatabase();
    for (auto _ : state) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM Tbl_Estaciones"));
        qint64 bytes = 0;
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                bytes += q.value(c).toByteArray().size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EveryColumnRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    openDatabases.clear();
    picturesDb.reset();
    return 0;
}
