// Station map pictures and the compaction at close. The three pictures of a station with
// every tile already cached (in memory, and on disk only, as after a restart); the
// compaction of the synthetic 100 000-sample database, with its size before and after.
#include "bench/SyntheticDatabase.h"
#include "map/MarkerSet.h"
#include "map/StationPictures.h"
#include "map/TileFetcher.h"
#include "store/DatabaseCompaction.h"
#include "tests/map/LoopbackTileServer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

const double Latitude = -13.75, Longitude = -60.2;

QMap<QString, QString> LoopbackSettings(const LoopbackTileServer& server)
{
    return {{"ArcGisWorldTopoMapUrl", server.urlTemplate()},
            {"ArcGisWorldImageryUrl", server.urlTemplate().replace("127.0.0.1", "localhost")}};
}

MarkerSet StationMarker()
{
    MarkerSet markers;
    MapMarker marker;
    marker.latitude = Latitude;
    marker.longitude = Longitude;
    marker.YAnchor = DefaultMarkerHeight;
    markers.add(marker);
    return markers;
}

void DrawThree(OffscreenMapPainter& painter, const MarkerSet& marker)
{
    for (const StationPictureView& view : StationPictureViews(Longitude, Latitude, 7, 9))
        benchmark::DoNotOptimize(EncodeStationPicture(painter.render(view, &marker)));
}

// Pictures drawn, encoded as PNG, with every tile in memory.
void ThreePicturesTilesInMemory(benchmark::State& state)
{
    LoopbackTileServer server;
    server.start();
    QTemporaryDir cache;
    TileFetcher fetcher;
    fetcher.setCacheFolder(cache.path());
    OffscreenMapPainter painter(&fetcher, LoopbackSettings(server));
    const MarkerSet marker = StationMarker();
    DrawThree(painter, marker); // fills the caches
    server.stop();
    for (auto _ : state)
        DrawThree(painter, marker);
}
BENCHMARK(ThreePicturesTilesInMemory)->Unit(benchmark::kMillisecond);

// The same with the tiles on disk only: a fresh fetcher each time, as after a restart.
void ThreePicturesTilesOnDisk(benchmark::State& state)
{
    LoopbackTileServer server;
    server.start();
    QTemporaryDir cache;
    {
        TileFetcher fetcher;
        fetcher.setCacheFolder(cache.path());
        OffscreenMapPainter painter(&fetcher, LoopbackSettings(server));
        DrawThree(painter, StationMarker());
    }
    server.stop();
    const MarkerSet marker = StationMarker();
    for (auto _ : state) {
        TileFetcher fetcher;
        fetcher.setCacheFolder(cache.path());
        OffscreenMapPainter painter(&fetcher, LoopbackSettings(server));
        DrawThree(painter, marker);
    }
}
BENCHMARK(ThreePicturesTilesOnDisk)->Unit(benchmark::kMillisecond);

// The compaction at close of the synthetic database (10 000 stations, 100 000 samples,
// 2 000 000 lines), on a fresh copy each time; counters give the sizes in MB.
void CompactSyntheticDatabase(benchmark::State& state)
{
    const QString source = SyntheticDatabasePath();
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("HIDROVAL.sqlite"));
    double before = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(database);
        QFile::copy(source, database);
        state.ResumeTiming();
        const CompactionResult result = CompactDatabaseFile(database);
        if (result.outcome != CompactionResult::Compacted)
            state.SkipWithError(result.reason.toUtf8().constData());
        before = result.sizeBefore / 1048576.0;
        after = result.sizeAfter / 1048576.0;
    }
    state.counters["MB_before"] = before;
    state.counters["MB_after"] = after;
}
BENCHMARK(CompactSyntheticDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
