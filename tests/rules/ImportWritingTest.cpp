// A multi-sample import written past the tables (PlannedSamplesWriter) must leave the
// database exactly as writing every record through the tables and their rules leaves
// it: each plan is written both ways into copies of one database, and every column of
// every row of every table is compared, with its storage class (quote()).
#include "import/ClipboardImport.h"
#include "import/ImportPlan.h"
#include "rules/RecordRules.h"
#include "rules/SampleLines.h"
#include "store/QueryHelpers.h"
#include "tests/support/FieldPaste.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QList<LinesGridColumn> usualColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}};

// Taxa named twice in a sample (combined into one line), a station that exists and
// one that does not (used by two samples), an empty code (the generic station), a
// vegetation that is no type, samples with a campaign and no date, one with neither
// (today's date), quantities with decimals, 0 and empty.
const QString fixtureText = QStringLiteral(
    "Estación\tPUNA-1\tNUEVA-9\tNUEVA-9\tpuna-1\t\tCHACO-2\r\n"
    "Tipo\tP\tB\tB\tP\tb\tx\r\n"
    "Fecha\t15/02/2019\t\t01/03/2020\t16/02/2019\t\t02/03/2020\r\n"
    "Campaña\tverano 2019\totoño 2019\t\t\t\t\r\n"
    "Hyalella sp.\t3\t1\t2\t\t4\t5\r\n"
    "Hyalellidae\t2\t\t4,5\t1\t\t\r\n"
    "Baetidae\t11\t16\t0\t7\t\t3\r\n"
    "Elmidae\t5\t2\t\t\t\t1\r\n");

// The main window's tables and rules on a database file, without the window.
struct Session {
    explicit Session(const QString& path) : rules(data, settings, screen), lines(data, rules, screen)
    {
        data.connection.openFile(path);
        rules.attach();
        data.openTables();
    }
    MainData data;
    AppSettings settings;
    HeadlessScreen screen;
    RecordRules rules;
    SampleLines lines;
};

// Every row of every table, each column quoted as SQLite holds it.
QStringList Dump(const Database& db)
{
    QStringList rows;
    QStringList tables;
    QSqlQuery t = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (t.next())
        tables << t.value(0).toString();
    for (const QString& table : tables) {
        QStringList columns;
        QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(CheckedIdentifier(table)));
        while (info.next())
            columns << QStringLiteral("quote(%1)").arg(CheckedIdentifier(info.value(1).toString()));
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                  .arg(columns.join(QStringLiteral(" || '|' || ")), CheckedIdentifier(table)));
        while (q.next())
            rows << table + QLatin1Char(':') + q.value(0).toString();
    }
    return rows;
}

struct Written {
    ImportOutcome outcome;
    QStringList dump;
    int currentSample = 0;
    int currentStation = 0;
};

enum class Table { FieldSamplesByDate, FieldSamplesByCampaign, Fixture };

struct PlanCase {
    const char* name;
    Table table;
    int newSampleType;
    DuplicatePolicy duplicates;
    bool writtenBefore = false; // the fixture was written into the database once already
};

void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.name;
}

QString TextOf(Table table)
{
    switch (table) {
    case Table::FieldSamplesByDate:
        return FieldSamplesPasteText(false);
    case Table::FieldSamplesByCampaign:
        return FieldSamplesPasteText(true);
    case Table::Fixture:
        break;
    }
    return fixtureText;
}

// Plans `c` on a copy of `base` and writes it the way `write` says.
Written WriteCopy(const QString& base, const QString& copy, const PlanCase& c,
                  const std::function<ImportOutcome(SampleLines&, const ImportPlan&)>& write)
{
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(base, copy));
    Session s(copy);
    ImportTarget target = s.lines.importTarget();
    target.newSampleType = c.newSampleType;
    ImportSession session(s.data.connection, TextOf(c.table), usualColumns, spanish);
    session.setTarget(target);
    const std::optional<ImportGrid> grid = session.analyse(false);
    EXPECT_TRUE(grid && grid->multiSample);
    if (!grid)
        return {};
    ImportPlan plan = BuildImportPlan(*grid, s.data.connection, spanish, target);
    plan.duplicates = c.duplicates;
    // A name the user chose from the reference list keeps the one written, longer
    // than the remark column takes.
    if (!plan.samples.isEmpty() && !plan.samples.first().lines.isEmpty())
        plan.samples.first().lines.first().originalName = QString(300, QLatin1Char('x'));
    Written w;
    w.outcome = write(s.lines, plan);
    w.currentSample = s.data.samples.record().id;
    w.currentStation = s.data.stations.record().id;
    w.dump = Dump(s.data.connection);
    return w;
}

class ImportWriting : public ::testing::TestWithParam<PlanCase> {
protected:
    void SetUp() override
    {
        base = t.folder() + QStringLiteral("/base.sqlite");
        ASSERT_TRUE(QFile::copy(t.path(), base));
        Session s(base);
        const Database& db = s.data.connection;
        // A station by a code of the fixture, a sample of a deleted station (no new
        // station may take its identifier), and lines already stored.
        db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (4,'PUNA-1','Puna 1','P')"));
        db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion, CodMuestra)"
                               " VALUES (7, 12, '2018-01-01', 3, 'X-01/01/2018')"));
        db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad)"
                               " SELECT 20 + ID, 7, ID, ID FROM Tbl_Taxones ORDER BY ID LIMIT 3"));
        // The fixture written once already: its samples exist with their stations,
        // dates and campaigns.
        if (GetParam().writtenBefore) {
            ImportSession session(db, fixtureText, usualColumns, spanish);
            ImportPlan plan = BuildImportPlan(*session.analyse(false), db, spanish);
            s.lines.writeImportRecordByRecord(plan);
        }
    }

    TestDatabase t;
    QString base;
};

TEST_P(ImportWriting, StoresWhatTheRecordRulesStore)
{
    const PlanCase& c = GetParam();
    const Written byRecord = WriteCopy(base, t.folder() + QStringLiteral("/by-record.sqlite"), c,
                                       [](SampleLines& l, const ImportPlan& p) { return l.writeImportRecordByRecord(p); });
    const Written bulk = WriteCopy(base, t.folder() + QStringLiteral("/bulk.sqlite"), c,
                                   [](SampleLines& l, const ImportPlan& p) { return l.writeImport(p); });

    ASSERT_TRUE(byRecord.outcome.written);
    EXPECT_GT(byRecord.outcome.samplesCreated + byRecord.outcome.samplesSkipped, 0);
    EXPECT_EQ(bulk.outcome.written, byRecord.outcome.written);
    EXPECT_EQ(bulk.outcome.stationsCreated, byRecord.outcome.stationsCreated);
    EXPECT_EQ(bulk.outcome.samplesCreated, byRecord.outcome.samplesCreated);
    EXPECT_EQ(bulk.outcome.samplesSkipped, byRecord.outcome.samplesSkipped);
    EXPECT_EQ(bulk.outcome.linesAdded, byRecord.outcome.linesAdded);
    EXPECT_EQ(bulk.outcome.lastSampleId, byRecord.outcome.lastSampleId);
    EXPECT_EQ(bulk.currentSample, byRecord.currentSample);
    EXPECT_EQ(bulk.currentStation, byRecord.currentStation);

    // The samples created were computed: their results picture is stored (not for
    // percentages, which do not add up to 100 here).
    if (byRecord.outcome.samplesCreated > 0 && c.newSampleType != 2) {
        EXPECT_TRUE(std::any_of(bulk.dump.begin(), bulk.dump.end(), [](const QString& row) {
            return row.startsWith(QLatin1String("Tbl_Muestra:")) && row.contains(QLatin1String("X'"));
        }));
    }
    ASSERT_EQ(bulk.dump.size(), byRecord.dump.size());
    for (qsizetype i = 0; i < bulk.dump.size(); ++i)
        ASSERT_EQ(bulk.dump[i], byRecord.dump[i]) << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Plans, ImportWriting,
    ::testing::Values(PlanCase{"fieldSamplesByDate", Table::FieldSamplesByDate, 3, DuplicatePolicy::Skip},
                      PlanCase{"fieldSamplesByCampaign", Table::FieldSamplesByCampaign, 3, DuplicatePolicy::Skip},
                      PlanCase{"presence", Table::Fixture, 0, DuplicatePolicy::Skip},
                      PlanCase{"classes", Table::Fixture, 1, DuplicatePolicy::Skip},
                      PlanCase{"percentages", Table::Fixture, 2, DuplicatePolicy::Skip},
                      PlanCase{"individuals", Table::Fixture, 3, DuplicatePolicy::Skip},
                      PlanCase{"againSkipped", Table::Fixture, 3, DuplicatePolicy::Skip, true},
                      PlanCase{"againCreated", Table::Fixture, 3, DuplicatePolicy::Create, true}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

} // namespace
