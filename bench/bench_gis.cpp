// GIS layers of a large database: 10 000 stations with their latest index and
// 100 000 samples with their 16 metrics, written by the GIS export to each format.
// The synthetic database is copied once with results stored in every sample (its
// own samples were never computed), so that every field of every point has a value.
// Goal on the development machine for the GeoPackage with both layers: under 5 s.
#include "bench/SyntheticDatabase.h"
#include "export/GisExport.h"
#include "export/GisFeatures.h"
#include "metrics/SampleMetrics.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString DatabaseWithResults()
{
    const QString path = QDir::temp().filePath(QStringLiteral("hidroval-bench-gis-100000.sqlite"));
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    QFile::copy(SyntheticDatabasePath(), building);
    {
        Database db(QStringLiteral("bench-gis-build"));
        db.openFile(building);
        QString set;
        int n = 0;
        for (const MetricRowInfo& row : MetricRows())
            set += QStringLiteral("%1 = (ID * %2) % 97 + 0.25, ").arg(row.resultField).arg(++n);
        // Each sample holds the index of its station's variant, as a computation stores it.
        db.exec(QStringLiteral("UPDATE Tbl_Muestra SET %1"
                               " R_IMEERA_B = CASE WHEN (SELECT TipoFormVegetal FROM Tbl_Estaciones e"
                               " WHERE e.ID = IDEstacion) = 'B' THEN ID % 110 END,"
                               " R_IMEERA_P = CASE WHEN (SELECT TipoFormVegetal FROM Tbl_Estaciones e"
                               " WHERE e.ID = IDEstacion) = 'B' THEN NULL ELSE ID % 130 END,"
                               " Campana = 'campaña ' || (ID % 12)")
                    .arg(set));
    }
    QFile::rename(building, path);
    return path;
}

Database& BenchDatabase()
{
    static Database db(QStringLiteral("bench-gis"));
    if (!db.isOpen())
        db.openFile(DatabaseWithResults());
    return db;
}

void WriteLayers(benchmark::State& state, const char* file, bool samples)
{
    const Database& db = BenchDatabase();
    QTemporaryDir dir;
    GisExportOptions options;
    options.samples = samples;
    GisExportOutcome outcome;
    for (auto _ : state) {
        outcome = ExportGisLayers(db, dir.filePath(QString::fromLatin1(file)), options);
        if (!outcome.ok)
            state.SkipWithError(outcome.error.toStdString().c_str());
    }
    qint64 bytes = 0;
    for (const QString& f : outcome.files)
        bytes += QFile(f).size();
    state.counters["stations"] = double(outcome.stations);
    state.counters["samples"] = double(outcome.samples);
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}

// The floor under every format: the points read from the database, written nowhere.
void ReadPointsOnly(benchmark::State& state)
{
    const Database& db = BenchDatabase();
    qint64 points = 0;
    for (auto _ : state) {
        auto count = [&points](const GisFeature&) { return ++points > 0; };
        ReadStationFeatures(db, {}, count);
        ReadSampleFeatures(db, {}, count);
    }
    state.counters["points"] = double(points) / double(state.iterations());
}
BENCHMARK(ReadPointsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void GeoPackageStationsAndSamples(benchmark::State& state)
{
    WriteLayers(state, "capa.gpkg", true);
}
BENCHMARK(GeoPackageStationsAndSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

void GeoPackageStations(benchmark::State& state)
{
    WriteLayers(state, "estaciones.gpkg", false);
}
BENCHMARK(GeoPackageStations)->Unit(benchmark::kMillisecond)->Iterations(3);

void GeoJsonStationsAndSamples(benchmark::State& state)
{
    WriteLayers(state, "capa.geojson", true);
}
BENCHMARK(GeoJsonStationsAndSamples)->Unit(benchmark::kMillisecond)->Iterations(1);

void ShapefileStationsAndSamples(benchmark::State& state)
{
    WriteLayers(state, "capa.shp", true);
}
BENCHMARK(ShapefileStationsAndSamples)->Unit(benchmark::kMillisecond)->Iterations(1);

void KmlStationsAndSamples(benchmark::State& state)
{
    WriteLayers(state, "capa.kml", true);
}
BENCHMARK(KmlStationsAndSamples)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
