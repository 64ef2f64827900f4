// Taxa entry figures: the selector tree rebuilt for a keystroke in its filter, and a
// multi-sample paste of 300 taxa by 50 samples parsed, checked, planned and written.
#include "import/ClipboardImport.h"
#include "import/ImportPlan.h"
#include "import/ImportTexts.h"
#include "import/TaxaTree.h"
#include "rules/RecordRules.h"
#include "rules/SampleLines.h"
#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

const QLocale spanish(QLocale::Spanish, QLocale::Spain);

Database& starterDatabase()
{
    static QTemporaryDir dir;
    static Database db(QStringLiteral("bench-import"));
    if (!db.isOpen()) {
        const QString path = dir.filePath(QStringLiteral("HIDROVAL.sqlite"));
        CreateStarterDatabase(path);
        db.openFile(path);
    }
    return db;
}

// A keystroke in the filter box: the rows are in memory, only the filter runs.
void TaxaTreeFilterKeystroke(benchmark::State& state)
{
    TaxaTreeSource source(starterDatabase(), spanish);
    source.tree(false, QString());
    const QStringList filters = {QStringLiteral("b"), QStringLiteral("ba"), QStringLiteral("bae"), QStringLiteral("hidro"),
                                 QStringLiteral("é")};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(source.tree(false, filters[i++ % filters.size()]));
}
BENCHMARK(TaxaTreeFilterKeystroke)->Unit(benchmark::kMicrosecond);

// The same with the reference list read from the database each time (start-up, and a
// click of "Más frecuentes").
void TaxaTreeReadAndFilter(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<TaxaTreeRow> rows = ReadTaxaTreeRows(starterDatabase(), false, spanish);
        benchmark::DoNotOptimize(LoadTaxaTree(rows, QStringLiteral("bae"), spanish));
    }
}
BENCHMARK(TaxaTreeReadAndFilter)->Unit(benchmark::kMicrosecond);

// A reference list 50 times larger than the shipped one, filtered in memory.
void TaxaTreeFilterLargeList(benchmark::State& state)
{
    const QList<TaxaTreeRow> base = ReadTaxaTreeRows(starterDatabase(), false, spanish);
    QList<TaxaTreeRow> rows;
    for (int copy = 0; copy < 50; ++copy) {
        for (TaxaTreeRow r : base) {
            r.id += copy * 10000;
            r.nombre += QString::number(copy);
            r.key = spanish.toUpper(r.nombreOrden + QLatin1Char(' ') + r.nombre);
            rows.append(r);
        }
    }
    state.counters["rows"] = double(rows.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTaxaTree(rows, QStringLiteral("bae"), spanish));
}
BENCHMARK(TaxaTreeFilterLargeList)->Unit(benchmark::kMicrosecond);

// 300 names as field spreadsheets have them (reference names and names of the
// conversion table), 50 samples with their header rows.
QString multiSamplePaste(int taxa, int samples)
{
    QStringList names;
    QSqlQuery q = starterDatabase().exec(QStringLiteral("SELECT Nombre FROM Tbl_Taxones UNION ALL SELECT Nombre FROM Tbl_ConvNombres"));
    while (q.next())
        names.append(q.value(0).toString());
    QString text = QStringLiteral("Estación");
    for (int s = 0; s < samples; ++s)
        text += QStringLiteral("\tEST-%1").arg(s % 20);
    text += QStringLiteral("\r\nTipo");
    for (int s = 0; s < samples; ++s)
        text += s % 2 ? QStringLiteral("\tP") : QStringLiteral("\tB");
    text += QStringLiteral("\r\nFecha");
    for (int s = 0; s < samples; ++s)
        text += QStringLiteral("\t%1/3/2024").arg(s % 28 + 1);
    text += QStringLiteral("\r\n");
    for (int t = 0; t < taxa; ++t) {
        text += names[t % names.size()];
        for (int s = 0; s < samples; ++s)
            text += (t + s) % 3 ? QStringLiteral("\t%1,5").arg((t * 7 + s) % 40) : QStringLiteral("\t");
        text += QStringLiteral("\r\n");
    }
    return text;
}

const QList<LinesGridColumn> usualColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}};

void ParseMultiSamplePaste(benchmark::State& state)
{
    const QString text = multiSamplePaste(300, 50);
    const NameConversions conversions = NameConversions::load(starterDatabase());
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseClipboardText(ShortenSpaceRuns(text), false, usualColumns, conversions));
}
BENCHMARK(ParseMultiSamplePaste)->Unit(benchmark::kMillisecond);

// What the user waits for between the click on the paste button and the assistant:
// reading the conversion table, parsing, looking up every name.
void ParseAndCheckMultiSamplePaste(benchmark::State& state)
{
    const QString text = multiSamplePaste(300, 50);
    int errors = 0;
    for (auto _ : state) {
        ImportSession session(starterDatabase(), text, usualColumns);
        benchmark::DoNotOptimize(session.analyse(false));
        benchmark::DoNotOptimize(session.referenceList());
        errors = session.errorCount();
    }
    state.counters["errors"] = errors;
}
BENCHMARK(ParseAndCheckMultiSamplePaste)->Unit(benchmark::kMillisecond);

void PlanMultiSamplePaste(benchmark::State& state)
{
    ImportSession session(starterDatabase(), multiSamplePaste(300, 50), usualColumns);
    const ImportGrid grid = *session.analyse(false);
    int lines = 0;
    for (auto _ : state) {
        const ImportPlan plan = BuildImportPlan(grid, starterDatabase(), spanish);
        lines = plan.lineCount();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(PlanMultiSamplePaste)->Unit(benchmark::kMillisecond);

// The writing phase with plain inserts standing in for the record rules (no metric
// computation): the floor of what the real writer costs, in the executor's one
// transaction. Each run writes into a fresh starter database.
ImportWriter plainInsertWriter(const Database& db)
{
    ImportWriter w;
    w.createStation = [&db](const PlannedStation& s) {
        const int id = MaxIdOf(db, QStringLiteral("Tbl_Estaciones")) + 1;
        db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (?,?,?,?)"),
                {id, s.code, s.name, s.vegetation});
        return id;
    };
    w.createSample = [&db](int station, const std::optional<QDate>& date, const QString& campaign) {
        const int id = MaxIdOf(db, QStringLiteral("Tbl_Muestra")) + 1;
        db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, TipoCuantificacion, Fecha, Campana) VALUES (?,?,3,?,?)"),
                {id, station, date ? QVariant(date->toString(Qt::ISODate)) : QVariant(),
                 campaign.isEmpty() ? QVariant() : QVariant(campaign)});
        return id;
    };
    w.addLine = [&db](int sample, const PlannedLine& line) {
        if (!QueryFirstValue(db, QStringLiteral("SELECT ID FROM Tbl_MuestraDat WHERE IDMuestra=? AND IDTaxon=?"),
                             {sample, line.taxonId})
                 .isEmpty())
            return false;
        const int id = MaxIdOf(db, QStringLiteral("Tbl_MuestraDat")) + 1;
        db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)"),
                {id, sample, line.taxonId, line.quantity});
        return true;
    };
    w.computeAndStoreResults = [](int) {};
    return w;
}

void WriteMultiSamplePastePlainInserts(benchmark::State& state)
{
    ImportSession session(starterDatabase(), multiSamplePaste(300, 50), usualColumns);
    const ImportPlan plan = BuildImportPlan(*session.analyse(false), starterDatabase(), spanish);
    int run = 0;
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("write.sqlite"));
        CreateStarterDatabase(path);
        Database db(QStringLiteral("bench-write-%1").arg(++run));
        db.openFile(path);
        state.ResumeTiming();
        lines = ExecuteImportPlan(db, plan, 0, plainInsertWriter(db)).linesAdded;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(WriteMultiSamplePastePlainInserts)->Unit(benchmark::kMillisecond)->Iterations(5);

// The writing phase as the paste button runs it: stations, samples and lines with
// statements prepared once, the results of each created sample computed and stored,
// one transaction, the tables read again and the final computation. Each run writes into a
// fresh starter database opened as the main window opens it.
// The shipped reference list has fewer than 300 taxa, so the paste above repeats
// names and each sample keeps about 80 lines; the second figure gives every sample
// 300 distinct taxa (15 000 lines), added to the reference list first.
ImportPlan fullPlan(int taxa, int samples)
{
    ImportPlan plan;
    plan.multiSample = true;
    for (int s = 0; s < samples; ++s) {
        PlannedSample sample;
        sample.gridColumn = 3 + s;
        sample.code = QStringLiteral("EST-%1").arg(s % 20);
        sample.vegetation = s % 2 ? QStringLiteral("P") : QStringLiteral("B");
        if (s < 20)
            plan.stationsToCreate.append({sample.code, sample.vegetation, ImportTexts::genericStationName(sample.vegetation)});
        sample.newStationIndex = s % 20;
        sample.date = QDate(2024, 3, s % 28 + 1);
        for (int t = 0; t < taxa; ++t)
            sample.lines.append({4 + t, 800000 + t, double((t * 7 + s) % 40 + 1), QString(), QString()});
        plan.samples.append(sample);
    }
    return plan;
}

void WriteMultiSamplePasteRecordRules(benchmark::State& state)
{
    const bool full = state.range(0) != 0;
    ImportSession session(starterDatabase(), multiSamplePaste(300, 50), usualColumns);
    const ImportPlan plan = full ? fullPlan(300, 50) : BuildImportPlan(*session.analyse(false), starterDatabase(), spanish);
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("write.sqlite"));
        CreateStarterDatabase(path);
        auto data = std::make_unique<MainData>();
        AppSettings settings;
        HeadlessScreen screen;
        RecordRules rules(*data, settings, screen);
        data->connection.openFile(path);
        if (full) {
            Transaction t(data->connection);
            for (int i = 0; i < 300; ++i)
                data->connection.exec(QStringLiteral("INSERT INTO Tbl_Taxones (ID, Nombre, NombreOrden, IDOrden, NomTot,"
                                                         " EsEPT, IMEERA_ABI) VALUES (?,?,'Synthetica',50,?,?,?)"),
                                          {800000 + i, QStringLiteral("Taxon%1").arg(i),
                                           QStringLiteral("Synthetica: Taxon%1").arg(i), i % 3 == 0, i % 10});
            t.commit();
        }
        rules.attach();
        data->openTables();
        SampleLines writer(*data, rules, screen);
        state.ResumeTiming();
        lines = writer.writeImport(plan).linesAdded;
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(WriteMultiSamplePasteRecordRules)->Arg(0)->Arg(1)->ArgName("distinct300")->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The index class picture of each sample is drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(spanish);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
