// What a post, an insert or a paste costs as the database grows: the same 300 x 50
// multi-sample paste written as the paste button writes it into the starter database and
// into a copy of the large synthetic one (10 000 stations, 100 000 samples), and one
// sample edited and posted in each. Neither should depend on how many samples or
// stations the database already holds. With the window's undo history on, the same
// posts and the paste as one edit, and the undo and redo of that paste. Last, one line
// of a 300-line sample changed and posted, with a screen that shows the results as the
// window does (with and without the history).
#include "bench/SyntheticDatabase.h"
#include "import/ImportPlan.h"
#include "import/ImportTexts.h"
#include "metrics/CalcMetrics.h"
#include "rules/LineCommands.h"
#include "rules/RecordRules.h"
#include "rules/SampleLines.h"
#include "store/Database.h"
#include "store/EditHistory.h"
#include "store/StarterDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// The database a run writes into: a fresh starter database, or a copy of the large one.
QString freshDatabase(const QTemporaryDir& dir, bool large)
{
    const QString path = dir.filePath(QStringLiteral("posting.sqlite"));
    if (large)
        QFile::copy(SyntheticDatabasePath(), path);
    else
        CreateStarterDatabase(path);
    return path;
}

// 50 value columns of new samples over 20 new stations, each with 80 lines of the
// reference taxa: what the 300-row paste of the import figures plans.
ImportPlan pastePlan(const Database& db)
{
    QList<int> taxa;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID FROM Tbl_Taxones ORDER BY ID LIMIT 80"));
    while (q.next())
        taxa << q.value(0).toInt();
    ImportPlan plan;
    plan.multiSample = true;
    for (int s = 0; s < 50; ++s) {
        PlannedSample sample;
        sample.gridColumn = 3 + s;
        sample.code = QStringLiteral("PEGADO-%1").arg(s % 20);
        sample.vegetation = s % 2 ? QStringLiteral("P") : QStringLiteral("B");
        if (s < 20)
            plan.stationsToCreate.append({sample.code, sample.vegetation, ImportTexts::genericStationName(sample.vegetation)});
        sample.newStationIndex = s % 20;
        sample.date = QDate(2024, 3, s % 28 + 1);
        for (int t = 0; t < taxa.size(); ++t)
            sample.lines.append({4 + t, taxa[t], double((t * 7 + s) % 40 + 1), QString(), QString()});
        plan.samples.append(sample);
    }
    return plan;
}

// The main window's data and rules on a database, without the window.
struct Session {
    explicit Session(const QString& path, bool history = false) : rules(data, settings, screen)
    {
        if (history)
            data.keepEditHistory();
        data.connection.openFile(path);
        rules.attach();
        data.openTables();
    }
    MainData data;
    AppSettings settings;
    HeadlessScreen screen;
    RecordRules rules;
};

void PasteThroughRecordRules(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto session = std::make_unique<Session>(freshDatabase(dir, large));
        const ImportPlan plan = pastePlan(session->data.connection);
        SampleLines writer(session->data, session->rules, session->screen);
        state.ResumeTiming();
        lines = writer.writeImport(plan).linesAdded;
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(PasteThroughRecordRules)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond)->Iterations(3);

// The author of the current sample changed and posted: the post and everything its
// rules refresh.
void PostSampleAuthor(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    QTemporaryDir dir;
    const QString path = freshDatabase(dir, large);
    if (!large) {
        Database db(QStringLiteral("posting-setup"));
        db.openFile(path);
        db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E1', 'B')"));
        db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion, Autor)"
                               " VALUES (1, 1, '2020-01-01', 3, 'Autor 1')"));
    }
    Session session(path, state.range(1) != 0);
    SampleRecords& samples = session.data.samples;
    int n = 0;
    for (auto _ : state) {
        samples.edit();
        samples.setFieldValue(QStringLiteral("Autor"), QStringLiteral("Autor %1").arg(++n % 7));
        samples.post();
    }
}
BENCHMARK(PostSampleAuthor)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"large", "history"})
    ->Unit(benchmark::kMillisecond);

// The paste written as the window writes it, one edit of the history, then undone
// (arg 0) or undone and redone (arg 1): what Ctrl+Z and Ctrl+Y cost on the large database.
void UndoPaste(benchmark::State& state)
{
    const bool redo = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto session = std::make_unique<Session>(freshDatabase(dir, true), true);
        const ImportPlan plan = pastePlan(session->data.connection);
        SampleLines writer(session->data, session->rules, session->screen);
        {
            EditScope edit(&session->data.history, QStringLiteral("pegar"));
            writer.writeImport(plan);
            edit.finish();
        }
        state.ResumeTiming();
        if (!session->data.history.undo().done)
            state.SkipWithError("undo refused");
        if (redo && !session->data.history.redo().done)
            state.SkipWithError("redo refused");
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(UndoPaste)->Arg(0)->Arg(1)->ArgName("redo")->Unit(benchmark::kMillisecond)->Iterations(3);

// Shows the current sample's results as the main window does: computed from the
// record on every call.
class ShowingScreen : public HeadlessScreen {
public:
    explicit ShowingScreen(SampleRecords& samples) : samples(samples) {}
    void calcMetrics(bool storeResults) override { CalcMetricsOnRecord(samples, storeResults); }

private:
    SampleRecords& samples;
};

// The quantity of one line of a 300-line sample changed and posted: the post and the
// results it stores and shows.
void PostLineOf300LineSample(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.sqlite"));
    CreateStarterDatabase(path);
    {
        Database db(QStringLiteral("posting-lines-setup"));
        db.openFile(path);
        WriteSampleWithOwnTaxa(db, 300);
    }
    MainData data;
    AppSettings settings;
    ShowingScreen screen(data.samples);
    RecordRules rules(data, settings, screen);
    if (state.range(0) != 0)
        data.keepEditHistory();
    data.connection.openFile(path);
    rules.attach();
    data.openTables();
    LineCommands commands(data, screen);
    int n = 0;
    for (auto _ : state)
        commands.changeQuantity(1 + ++n % 50);
    state.counters["lines"] = data.lines.count();
}
BENCHMARK(PostLineOf300LineSample)->Arg(0)->Arg(1)->ArgName("history")->Unit(benchmark::kMillisecond);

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
