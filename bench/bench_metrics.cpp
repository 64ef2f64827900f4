// Metrics figures: one full computation of a 30-line and a 300-line sample (as a line
// post or the "Recalcular" button runs it), drawing the index class picture, and
// computing and storing the results of every sample of the large synthetic database
// and of the mixed-samples database (every quantification type, about 850 000 lines).
#include "bench/MixedSamplesDatabase.h"
#include "bench/SyntheticDatabase.h"
#include "metrics/BatchRecalc.h"
#include "metrics/CalcMetrics.h"
#include "metrics/IndexClass.h"
#include "metrics/ReferenceTaxa.h"
#include "store/SampleRecords.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

// A starter database with one sample of `lines` lines, each of its own taxon.
struct LargeSample {
    explicit LargeSample(int lines = 300)
    {
        path = dir.filePath(QStringLiteral("large-sample.sqlite"));
        CreateStarterDatabase(path);
        db.openFile(path);
        WriteSampleWithOwnTaxa(db, lines);
    }
    QTemporaryDir dir;
    QString path;
    Database db{QStringLiteral("bench-large-sample")};
};

LargeSample& largeSample()
{
    static LargeSample s;
    return s;
}

LargeSample& typicalSample()
{
    static LargeSample s(30);
    return s;
}

// The procedure alone: checks, one statement for the station, one for the lines,
// the computation, the display texts and the (already drawn) picture.
void CalcMetrics300Lines(benchmark::State& state)
{
    LargeSample& s = largeSample();
    const SampleFields fields{1, 1, QStringLiteral("2012-12-18"), 3, QVariant()};
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true;
    for (auto _ : state) {
        const CalcMetricsOutcome o = CalcMetrics(s.db, fields, options);
        benchmark::DoNotOptimize(o.results);
    }
}
BENCHMARK(CalcMetrics300Lines)->Unit(benchmark::kMicrosecond);

// The same for a sample of 30 lines, the usual size.
void CalcMetrics30Lines(benchmark::State& state)
{
    LargeSample& s = typicalSample();
    const SampleFields fields{1, 1, QStringLiteral("2012-12-18"), 3, QVariant()};
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true;
    for (auto _ : state) {
        const CalcMetricsOutcome o = CalcMetrics(s.db, fields, options);
        benchmark::DoNotOptimize(o.results);
    }
}
BENCHMARK(CalcMetrics30Lines)->Unit(benchmark::kMicrosecond);

// What the "Recalcular" button does on the sample record: edit, compute and write
// into the record, post.
void RecalcButton300Lines(benchmark::State& state)
{
    LargeSample& s = largeSample();
    SampleRecords samples(s.db);
    samples.open();
    for (auto _ : state) {
        samples.edit();
        const CalcMetricsOutcome o = CalcMetricsOnRecord(samples, true);
        samples.post();
        benchmark::DoNotOptimize(o.result);
    }
}
BENCHMARK(RecalcButton300Lines)->Unit(benchmark::kMicrosecond);

// Drawing and encoding one index class picture (done once per distinct class).
void DrawIndexClassPicture(benchmark::State& state)
{
    double value = 0;
    for (auto _ : state) {
        value += 1;
        QImage image = RenderIndexClassPanel(ClassifyIndex(VegetationType::Forest, value));
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(DrawIndexClassPicture)->Unit(benchmark::kMicrosecond);

// Every sample of the synthetic database (10 000 stations, 100 000 samples,
// 2 000 000 lines), computed and stored in one transaction, on a copy of it.
void RecalcSyntheticDatabase(benchmark::State& state)
{
    const QString source = SyntheticDatabasePath();
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("hidroval-bench-XXXXXX")));
    const QString copy = dir.filePath(QStringLiteral("recalc.sqlite"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(source, copy);
        Database db(QStringLiteral("bench-recalc"));
        db.openFile(copy);
        state.ResumeTiming();
        const RecalcSummary summary = RecalcAllSamples(db);
        state.counters["samples"] = summary.total;
        state.counters["computed"] = summary.computed;
    }
}
BENCHMARK(RecalcSyntheticDatabase)->Unit(benchmark::kSecond)->Iterations(1);

// The check of the reference taxa that every opening and every computation makes, on
// the synthetic database: it reads the taxa alone, whatever the number of samples.
void CheckReferenceTaxaOfSyntheticDatabase(benchmark::State& state)
{
    Database db(QStringLiteral("bench-taxa-check"));
    db.openFile(SyntheticDatabasePath());
    for (auto _ : state) {
        const ReferenceTaxaCheck check = CheckReferenceTaxa(db);
        benchmark::DoNotOptimize(check.faults.size());
    }
}
BENCHMARK(CheckReferenceTaxaOfSyntheticDatabase)->Unit(benchmark::kMicrosecond);

// 100 000 samples of every quantification type (about 850 000 lines, a tenth of them
// stopped by a check), as "hidroval-cli recalc" computes and stores them; "grownMB" is
// how much the file grew.
void RecalcMixedDatabase(benchmark::State& state)
{
    const QString source = MixedSamplesDatabasePath();
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("hidroval-bench-XXXXXX")));
    const QString copy = dir.filePath(QStringLiteral("recalc.sqlite"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(source, copy);
        {
            Database db(QStringLiteral("bench-recalc-mixed"));
            db.openFile(copy);
            state.ResumeTiming();
            const RecalcSummary summary = RecalcAllSamples(db);
            state.PauseTiming();
            state.counters["samples"] = summary.total;
            state.counters["computed"] = summary.computed;
        }
        state.counters["grownMB"] = double(QFileInfo(copy).size() - QFileInfo(source).size()) / 1e6;
        state.ResumeTiming();
    }
}
BENCHMARK(RecalcMixedDatabase)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
