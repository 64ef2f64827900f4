// A long table file of 100 000 rows (one per sample and taxon: 1 000 stations, twelve
// campaigns each, about eight taxa a sample, 12 000 samples) imported as "Importar
// archivo…" and hidroval-cli import do it: read, laid out as a paste, analysed and
// planned, and written as the paste writes it in one transaction. Goal: the whole
// import under 5 s. The file is made once in the temporary folder.
#include "import/ClipboardImport.h"
#include "import/ColumnMapping.h"
#include "import/ImportPlan.h"
#include "import/TableFile.h"
#include "import/TableFileLayout.h"
#include "rules/RecordRules.h"
#include "rules/SampleLines.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

// The Spanish locale is used by the conversion, the analysis and the plan alike. It matches the
// decimal comma in the abundances written below.
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QList<LinesGridColumn> usualColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}};
constexpr int Stations = 1000;
constexpr int Campaigns = 12;
// 100 000 rows over the 12 000 samples give each sample 8 or 9 rows. Samples 0 to 3 999 get a
// ninth row from the last 4 000 rows.
constexpr int Rows = 100000;

QTemporaryDir& folder()
{
    // Held in a static so the starter database, the table file and the write copies stay on disk
    // for the whole run.
    static QTemporaryDir dir;
    return dir;
}

QString starterDatabasePath()
{
    // Created on first use and only once per run. Every benchmark then reads or copies the same
    // file.
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("starter.sqlite"));
        CreateStarterDatabase(p);
        return p;
    }();
    return path;
}

// The taxa names as field sheets write them: reference names and those of the
// conversion table.
QStringList fieldNames()
{
    Database db(QStringLiteral("bench-fileimport-names"));
    db.openFile(starterDatabasePath());
    QStringList names;
    // UNION drops names that appear in both tables, so no name is drawn twice as often.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Nombre FROM Tbl_Taxones WHERE ID < 9000 UNION SELECT Nombre FROM Tbl_ConvNombres"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString longTablePath()
{
    static const QString path = [] {
        // Built once, on the first call. Later benchmarks reuse the same file.
        const QString p = folder().filePath(QStringLiteral("campañas.csv"));
        const QStringList names = fieldNames();
        QFile file(p);
        file.open(QIODevice::WriteOnly);
        QByteArray text = "region;campana;sitio;taxon;abundancia\n";
        const int samples = Stations * Campaigns;
        for (int row = 0; row < Rows; ++row) {
            // Rows go sample after sample and wrap every 12 000 rows. For example, row 12 005 is
            // sample 5: station 5, campaign 0, year 2015.
            const int sample = row % samples;
            const int station = sample % Stations;
            const int campaign = sample / Stations;
            // A sample's repeated rows move 37 names further on. Row 5 takes name 35 and row 12
            // 005 takes name 72, both reduced modulo the number of names.
            const int taxon = (row / samples) * 37 + sample * 7;
            // Stations divisible by 3 are "Chaco occidental", all others "Puna argentina". The
            // abundance runs from 1 to 200 plus ",5": row 20 gives 260 % 200 + 1 = 61, written
            // "61,5".
            text += (station % 3 ? "Puna argentina;" : "Chaco occidental;") + QByteArray::number(2015 + campaign) + ";Sitio " +
                    QByteArray::number(station) + ';' + names.at(taxon % names.size()).toUtf8() + ';' +
                    QByteArray::number((row * 13) % 200 + 1) + ",5\n";
        }
        // The whole text is built in memory and written in one call.
        file.write(text);
        return p;
    }();
    return path;
}

TableFile readTable()
{
    TableReadResult read = ReadTableFile(longTablePath());
    // A failed read stops the program, since none of the benchmarks can run without the table.
    if (!read.table)
        qFatal("%s", qPrintable(read.error));
    return std::move(*read.table);
}

ColumnMapping mappingOf(const TableFile& table)
{
    ColumnMapping m = GuessColumnMapping(table);
    // Maps each region value to a vegetation code, so every station gets its variant from its
    // region.
    ApplyValueOption(m, QStringLiteral("vegetation=Puna argentina:P;Chaco occidental:B"));
    return m;
}

void ReadLongTableFile(benchmark::State& state)
{
    qsizetype rows = 0;
    // Only the row count of the last iteration is reported.
    for (auto _ : state)
        rows = readTable().rows.size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(ReadLongTableFile)->Unit(benchmark::kMillisecond);

void LayOutLongTable(benchmark::State& state)
{
    const TableFile table = readTable();
    const ColumnMapping mapping = mappingOf(table);
    int samples = 0;
    for (auto _ : state)
        samples = ConvertLongTable(table, mapping, spanish).samples;
    state.counters["samples"] = samples;
}
BENCHMARK(LayOutLongTable)->Unit(benchmark::kMillisecond);

void AnalyseAndPlanLongTable(benchmark::State& state)
{
    const TableFile table = readTable();
    const LongTableConversion conversion = ConvertLongTable(table, mappingOf(table), spanish);
    Database db(QStringLiteral("bench-fileimport-plan"));
    db.openFile(starterDatabasePath());
    int lines = 0;
    for (auto _ : state) {
        // A new session each iteration, so no analysis is carried over from the previous one.
        ImportSession session(db, conversion.text, usualColumns, spanish, TableFileImportBounds);
        const std::optional<ImportGrid> grid = session.analyse(false);
        lines = BuildImportPlan(*grid, db, spanish).lineCount();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(AnalyseAndPlanLongTable)->Unit(benchmark::kMillisecond);

// Everything from the file to the committed transaction, into a fresh starter database
// opened as the main window opens it.
void ImportLongTableFile(benchmark::State& state)
{
    int run = 0;
    int samples = 0, lines = 0;
    for (auto _ : state) {
        // Copying and opening a fresh database is left out of the time. Each import then starts
        // from the bare starter rather than from the previous import's samples.
        state.PauseTiming();
        const QString path = folder().filePath(QStringLiteral("write-%1.sqlite").arg(++run));
        QFile::copy(starterDatabasePath(), path);
        auto data = std::make_unique<MainData>();
        AppSettings settings;
        HeadlessScreen screen;
        RecordRules rules(*data, settings, screen);
        data->connection.openFile(path);
        rules.attach();
        data->openTables();
        SampleLines writer(*data, rules, screen);
        state.ResumeTiming();

        // Timed from the file read onward, so the figure covers the whole import.
        const TableFile table = readTable();
        const LongTableConversion conversion = ConvertLongTable(table, mappingOf(table), spanish);
        ImportSession session(data->connection, conversion.text, usualColumns, spanish, TableFileImportBounds);
        const std::optional<ImportGrid> grid = session.analyse(false);
        ImportPlan plan = BuildImportPlan(*grid, data->connection, spanish);
        const ImportOutcome outcome = writer.writeImport(plan);
        samples = outcome.samplesCreated;
        lines = outcome.linesAdded;

        state.PauseTiming();
        // MainData is destroyed before its file is removed, so its connection is gone by then.
        data.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["samples"] = samples;
    state.counters["lines"] = lines;
}
BENCHMARK(ImportLongTableFile)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // One application object lives across every benchmark, created before any of them runs.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
