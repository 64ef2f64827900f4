// Every edit of a sample's lines computes each sample it touches once, for the store
// and the screen alike, and stores what that computation decided.
#include "metrics/CalcMetrics.h"
#include "rules/RecordRules.h"
#include "rules/SampleCommands.h"
#include "rules/SampleLines.h"
#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"
#include "tests/rules/RecordingScreen.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

namespace {

// Computes and shows the current sample's results as the main window does, and like it
// computes nothing while an import holds the computation back.
class ComputingScreen : public RecordingScreen {
public:
    // It logs each call as RecordingScreen does. calcMetrics then computes the current sample
    // through CalcMetricsOnRecord, unless the rules report the computation paused. showMetrics
    // keeps the outcome it is given. Either way, shown holds the last outcome.
    explicit ComputingScreen(SampleRecords& samples) : samples(samples) {}
    void calcMetrics(bool storeResults) override
    {
        RecordingScreen::calcMetrics(storeResults);
        // Dereferences rules, so it must be set before any computation is asked for. Session sets
        // it before attaching the rules.
        if (!rules->computationPaused())
            shown = CalcMetricsOnRecord(samples, storeResults);
    }
    void showMetrics(const CalcMetricsOutcome& outcome) override
    {
        RecordingScreen::showMetrics(outcome);
        shown = outcome;
    }
    std::optional<CalcMetricsOutcome> shown;
    const RecordRules* rules = nullptr; // asked whether an import holds the computation back

private:
    SampleRecords& samples;
};

// The main window's data and rules over a forest station with two counted samples.
struct Session {
    // Sets up one forest station and two samples of type 3. Sample 1 has lines of taxa[0..2] (30,
    // 12, 5) and sample 2 one line of taxa[0] (8). taxa[3..5] are stored in no line, so the edits
    // that add them bring new taxa.
    Session()
    {
        const QString path = dir.filePath("db.sqlite");
        CreateStarterDatabase(path);
        Database& db = data.connection;
        db.openFile(path);
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (1,'E1','Uno','B')");
        db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) VALUES"
                " (1,1,'E1-a','2024-01-01',3),(2,1,'E1-b','2024-02-01',3)");
        QSqlQuery q = db.exec("SELECT ID FROM Tbl_Taxones ORDER BY ID LIMIT 6");
        while (q.next())
            taxa << q.value(0).toInt();
        // The taxa query is finished before the next statement runs on the same connection.
        q.finish();
        db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1,1,?,30),(2,1,?,12),(3,1,?,5),"
                "(4,2,?,8)",
                {taxa[0], taxa[1], taxa[2], taxa[0]});
        settings.AutoEdit = 1;
        // Set before attach(), because attaching and opening the tables may already ask the screen
        // to compute.
        screen.rules = &rules;
        rules.attach();
        data.openTables();
        rules.applyAutoEdit();
    }

    // The results a computation of the sample as stored decides now, against the
    // stored row: the code, the numeric results and the picture's presence.
    void expectStoredAsComputed(int sampleId)
    {
        // Counting stops so the computation made here for the expected values never adds to the
        // runs the test checks.
        CalcMetricsRuns::stopCounting();
        QSqlQuery q = data.connection.exec(
            "SELECT ID, IDEstacion, Fecha, TipoCuantificacion, Campana FROM Tbl_Muestra WHERE ID=?", {sampleId});
        ASSERT_TRUE(q.next());
        const SampleFields fields{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
        q.finish();
        CalcMetricsOptions options;
        options.storeResults = true;
        options.editing = true;
        // Computes what the sample as now stored decides. The stored row must match it: the code,
        // a non-null picture, and each result. NoDataValue means a NULL column; any other result
        // must be an equal double. Result columns start at index 2, after CodMuestra and
        // R_GraphResult.
        const CalcMetricsOutcome expected = CalcMetrics(data.connection, fields, options);
        ASSERT_TRUE(expected.resultsWritten);
        QSqlQuery stored = data.connection.exec(
            "SELECT CodMuestra, R_GraphResult, " + ResultFieldNames().join(',') + " FROM Tbl_Muestra WHERE ID=?",
            {sampleId});
        ASSERT_TRUE(stored.next());
        EXPECT_EQ(stored.value(0).toString(), expected.sampleCode.value_or(QString()));
        EXPECT_FALSE(stored.value(1).isNull());
        for (int i = 0; i < ResultFieldCount; ++i) {
            const double v = expected.results[size_t(i)];
            if (v == NoDataValue)
                EXPECT_TRUE(stored.value(2 + i).isNull()) << ResultFieldNames()[i].toStdString();
            else
                EXPECT_DOUBLE_EQ(stored.value(2 + i).toDouble(), v) << ResultFieldNames()[i].toStdString();
        }
    }

    // The order matters: screen takes data.samples, rules take screen, and lines take rules.
    // Members are built in declaration order.
    QTemporaryDir dir;
    MainData data;
    AppSettings settings;
    ComputingScreen screen{data.samples};
    RecordRules rules{data, settings, screen};
    SampleLines lines{data, rules, screen};
    QList<int> taxa;
};

// Two new lines for the current sample: taxa[3] with 4 and taxa[4] with 9. storeResults is the
// only thing that differs between the two paste cases.
ImportPlan SingleSamplePaste(const Session& s, bool storeResults)
{
    ImportPlan plan;
    plan.storeResults = storeResults;
    plan.lines = {{0, s.taxa[3], 4, QString(), QString()}, {1, s.taxa[4], 9, QString(), QString()}};
    return plan;
}

// Two new samples of the existing station 1, one per day, in grid columns 3 and 4. Each has
// taxa[0] with 10 or 20 and taxa[5] with 3; they become samples 3 and 4.
ImportPlan MultiSamplePaste(const Session& s)
{
    ImportPlan plan;
    plan.multiSample = true;
    for (int day = 1; day <= 2; ++day) {
        PlannedSample sample;
        sample.gridColumn = 2 + day;
        sample.code = "E1";
        sample.vegetation = "B";
        sample.existingStationId = 1;
        sample.stationsWithCode = 1;
        sample.date = QDate(2025, 3, day);
        sample.lines = {{0, s.taxa[0], double(10 * day), QString(), QString()},
                        {1, s.taxa[5], 3, QString(), QString()}};
        plan.samples.append(sample);
    }
    return plan;
}

} // namespace

// Each case runs on a fresh Session. Setup calls and any shown outcome are cleared before counting
// starts. Only the runs made by the edit itself are counted per sample.
TEST(EditComputations, EachTouchedSampleIsComputedOnceAndStored)
{
    struct Case {
        const char* name;
        std::function<void(Session&)> edit;
        QList<int> samples; // those the edit touches, each computed once
        bool stored;        // and its results stored as computed
    };
    const Case cases[] = {
        {"line saved",
         [](Session& s) {
             s.data.lines.setCurrentRow(0);
             s.lines.commands().changeQuantity(17);
         },
         {1}, true},
        {"line saved while the sample is edited",
         [](Session& s) {
             ASSERT_TRUE(s.data.samples.edit());
             s.data.lines.setCurrentRow(0);
             s.lines.commands().changeQuantity(QStringLiteral("17"));
             EXPECT_EQ(s.data.samples.state(), RecordState::Edit);
             // While the user's edit is open, the computed results also land in the record buffer,
             // not only in the stored row.
             EXPECT_FALSE(s.data.samples.fieldValue("R_IMEERA_B").isNull()) << "the record takes the results too";
         },
         {1}, true},
        {"line deleted",
         [](Session& s) {
             s.data.lines.setCurrentRow(0);
             ASSERT_TRUE(s.lines.commands().removeCurrent());
         },
         {1}, true},
        {"line added", [](Session& s) { ASSERT_TRUE(s.lines.AddSampleLine(s.taxa[3], 2)); }, {1}, true},
        {"all lines removed", [](Session& s) { ASSERT_TRUE(s.lines.removeAllLines()); }, {1}, false},
        {"Recalcular", [](Session& s) { EXPECT_EQ(RecalculateSample(s.data.samples, s.rules, s.screen), Recalculation::Stored); },
         {1}, true},
        {"single-sample paste",
         [](Session& s) { EXPECT_EQ(s.lines.writeImport(SingleSamplePaste(s, false)).linesAdded, 2); }, {1}, true},
        {"single-sample paste storing its results",
         [](Session& s) { EXPECT_EQ(s.lines.writeImport(SingleSamplePaste(s, true)).linesAdded, 2); }, {1}, true},
        {"multi-sample paste",
         [](Session& s) { EXPECT_EQ(s.lines.writeImport(MultiSamplePaste(s)).samplesCreated, 2); }, {3, 4}, true},
        {"multi-sample paste record by record",
         [](Session& s) { EXPECT_EQ(s.lines.writeImportRecordByRecord(MultiSamplePaste(s)).samplesCreated, 2); },
         {3, 4}, true},
        {"new sample", [](Session& s) { ASSERT_TRUE(s.rules.newSample()); }, {3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.screen.take();
        s.screen.shown.reset();
        CalcMetricsRuns::startCounting();
        c.edit(s);
        CalcMetricsRuns::stopCounting();
        for (int id : c.samples)
            EXPECT_EQ(CalcMetricsRuns::of(id), 1) << "sample " << id;
        // For example, the multi-sample paste must run samples 3 and 4 once each, a total of 2. A
        // run of sample 1 or 2 would raise the total.
        EXPECT_EQ(CalcMetricsRuns::total(), c.samples.size()) << "no other sample computed";
        // The screen shows the sample it ends on, as computed by the edit.
        ASSERT_TRUE(s.screen.shown.has_value());
        // The sample the screen ends on is the last one the case lists: sample 4 after a
        // multi-sample paste.
        EXPECT_EQ(s.data.samples.record().id, c.samples.last());
        // "all lines removed" and "new sample" skip this check, since expectStoredAsComputed
        // asserts that the computation writes results.
        if (c.stored) {
            for (int id : c.samples)
                s.expectStoredAsComputed(id);
        }
    }
}
