/*
 * Tests how pasted text becomes an import plan and how that plan is written to the database. Each
 * test passes clipboard text through an ImportSession to get a grid, then builds a plan from that
 * grid against a test database with a locale (and, in some tests, a target sample and
 * quantification type). It then checks the planned lines, samples, stations to create, problems
 * and descriptions. The ExecuteImportPlan tests write the plan through SqlWriter, whose callbacks
 * use plain SQL and can be set to throw on a chosen line. This lets them check the counts reported
 * and that a failure leaves no new rows.
 */
#include "import/ClipboardImport.h"
#include "import/ImportPlan.h"
#include "store/DatabaseError.h"
#include "store/QueryHelpers.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// The two columns of the lines grid given to each session: taxon name and quantity.
const QList<LinesGridColumn> usualColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}};
// Spanish locale: "2,5" is two and a half, and dates read day first.
const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// Analyses the text as the clipboard import would. A failed analysis is recorded as a test failure
// and gives an empty grid, so the test can still go on.
ImportGrid analysed(TestDatabase& t, const QString& text)
{
    ImportSession session(t.db(), text, usualColumns);
    auto grid = session.analyse(false);
    EXPECT_TRUE(grid);
    return grid ? *grid : ImportGrid();
}

// Reduces lines to (taxon ID, quantity) pairs in plan order, so every comparison also checks the
// order.
QList<std::pair<int, double>> idsAndQuantities(const QList<PlannedLine>& lines)
{
    QList<std::pair<int, double>> out;
    for (const PlannedLine& l : lines)
        out.append({l.taxonId, l.quantity});
    return out;
}

TEST(ImportPlan, SingleSampleLinesSkipErrorsEmptyQuantitiesAndCombineRepeats)
{
    TestDatabase t;
    // Trace: Baetidae 2,5 + 9 = 11.5 in row 1's place. Xyzidae is no taxon. Elmidae has no
    // quantity, and Perlidae's 0 drops while its 4 stays. Simulidae's -1 is negative, while
    // Simuliidae's 7 is kept.
    const ImportGrid grid = analysed(
        t, QStringLiteral("Baetidae\t2,5\r\nXyzidae\t3\r\nElmidae\t\r\nCaenidae\t1.5\r\nPerlidae\t0\r\nPerlidae\t4\r\n"
                          "Simulidae\t-1\r\nBaetidae\t9\r\nSimuliidae\t7\r\n"));
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    EXPECT_FALSE(plan.multiSample);
    // 1.5 cannot be grouping (one separator, not three digits after it): read as 1.5 in
    // a Spanish locale too; Perlidae's first row has no quantity, so only the second
    // counts; the two Baetidae rows of a count sample add up, in the first row's place.
    const QList<std::pair<int, double>> expected = {{1101, 11.5}, {1151, 1.5}, {1201, 4}, {1902, 7}};
    EXPECT_EQ(idsAndQuantities(plan.lines), expected);
    ASSERT_EQ(plan.combined.size(), 1);
    // Rows are numbered from 1, so the two Baetidae rows are 1 and 8. The combined text prints
    // 11,5 with the locale's decimal comma.
    EXPECT_EQ(plan.combined[0].rows, (QList<int>{1, 8}));
    EXPECT_EQ(plan.combined[0].text, QStringLiteral("Baetidae + Baetidae → Baetidae: 11,5"));

    // Same grid, only the locale changes, so any difference would come from how numbers are read.
    const ImportPlan english = BuildImportPlan(grid, t.db(), QLocale(QLocale::English, QLocale::UnitedStates));
    // There "2,5" is as unambiguous: the same lines.
    const QList<std::pair<int, double>> expectedEnglish = expected;
    EXPECT_EQ(idsAndQuantities(english.lines), expectedEnglish);
}

TEST(ImportPlan, MultiSampleStationsFoundByCodeOrCreatedOnce)
{
    TestDatabase t;
    // A stored station whose code differs from the pasted "puna-01" only in letter case.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (7, 'PUNA-01', 'Río Grande', 'P')"));
    // Column 3 has no code but type B, so it gets a generic station. The trailing tab adds a
    // column with no text. Dates: "no sé" is invalid, ISO is read as is, and "1/2/24" is day
    // first, giving 1 February 2024.
    const ImportGrid grid = analysed(
        t, QStringLiteral("Estación\tpuna-01\tNUEVA\t\tnueva\t\r\n"
                          "Tipo\tp\tbosque\tB\tx\r\n"
                          "Fecha\t15/03/2023\tno sé\t2023-04-02\t1/2/24\r\n"
                          "Baetidae\t3\t\t1\t2\r\n"
                          "Elmidae\t1\t5\t\t\r\n"));
    ASSERT_TRUE(grid.multiSample);
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    // The trailing tab's column has no text in any line: it is no sample.
    ASSERT_EQ(plan.samples.size(), 4);

    ASSERT_EQ(plan.stationsToCreate.size(), 2);
    EXPECT_EQ(plan.stationsToCreate[0].code, QStringLiteral("NUEVA"));
    EXPECT_EQ(plan.stationsToCreate[0].vegetation, QStringLiteral("B"));
    // The first new station, NUEVA, gets the same generic name as GENERICA_B, since both are type
    // B.
    EXPECT_EQ(plan.stationsToCreate[0].name, QStringLiteral("Estación genérica para muestreos de tipo B"));
    EXPECT_EQ(plan.stationsToCreate[1].code, QStringLiteral("GENERICA_B"));

    const auto& s = plan.samples;
    EXPECT_EQ(s[0].existingStationId, 7); // found by code, ignoring letter case
    EXPECT_EQ(s[0].newStationIndex, -1);
    EXPECT_EQ(s[0].date, QDate(2023, 3, 15));
    EXPECT_EQ(idsAndQuantities(s[0].lines), (QList<std::pair<int, double>>{{1101, 3}, {1706, 1}}));

    EXPECT_EQ(s[1].newStationIndex, 0);
    EXPECT_FALSE(s[1].date.has_value()); // not a date: the sample keeps its default
    EXPECT_EQ(idsAndQuantities(s[1].lines), (QList<std::pair<int, double>>{{1706, 5}}));

    EXPECT_EQ(s[2].code, QStringLiteral("GENERICA_B"));
    EXPECT_EQ(s[2].date, QDate(2023, 4, 2));

    EXPECT_EQ(s[3].newStationIndex, 0); // the same new code again: created once
    EXPECT_EQ(s[3].vegetation, QStringLiteral("P"));   // neither P nor B
    EXPECT_EQ(s[3].date, QDate(2024, 2, 1));
    // 2 lines in sample 1, 1 each in samples 2, 3 and 4: 5 in all.
    EXPECT_EQ(plan.lineCount(), 5);

    // What was taken otherwise than it reads is told, not changed without a word.
    EXPECT_EQ(DescribeImportProblems(plan.problems),
              (QStringList{QStringLiteral("fila 3, muestra 2: fecha «no sé» no válida: la muestra toma la fecha del día"),
                           QStringLiteral("fila 2, muestra 4: tipo de vegetación «x» no es P ni B: se toma P")}));
}

TEST(ImportPlan, ValuesThatCannotBeTakenAsTheyReadAreReported)
{
    TestDatabase t;
    // Quantities: only the first three lines and "4.5" (a point that cannot be grouping) are taken; each of the others is reported
    // (the last one's taxon is already taken, its value is still told).
    const ImportGrid single = analysed(
        t, QStringLiteral("Baetidae\t2,5\r\nElmidae\t0\r\nCaenidae\t\r\nPerlidae\t-5\r\nSimuliidae\tNaN\r\n"
                          "Hyalellidae\tinf\r\nChironomidae\t1e309\r\nLeptoceridae\t0x10\r\nHydropsychidae\t1e308\r\n"
                          "Glossosomatidae\t4.5\r\nXyzidae\t-1\r\nBaetidae\tmucho\r\n"));
    const ImportPlan plan = BuildImportPlan(single, t.db(), spanish);
    EXPECT_EQ(idsAndQuantities(plan.lines), (QList<std::pair<int, double>>{{1101, 2.5}, {1309, 4.5}}));
    QList<int> rows;
    for (const ImportProblem& p : plan.problems)
        rows.append(p.row);
    // Xyzidae (row 11) is no taxon: its name is the error already counted.
    EXPECT_EQ(rows, (QList<int>{4, 5, 6, 7, 8, 9, 12}));
    EXPECT_EQ(plan.problems.first().text, QStringLiteral("fila 4: cantidad «-5» es negativa: la línea no se pega"));
    // problems[5] is row 9: 1e308 is a finite double but above the 1000000000 limit.
    EXPECT_EQ(plan.problems[5].text,
              QStringLiteral("fila 9: cantidad «1e308» está fuera del intervalo admitido (0 a 1000000000): la línea no se pega"));

    // Dates that are no dates, and a vegetation other than P or B.
    const ImportGrid multi = analysed(t, QStringLiteral("Est\tA\tB\tC\tD\tE\r\n"
                                                        "Tipo\tP\tQ\tb\t\tpáramo\r\n"
                                                        "Fecha\t31/02/2023\t0/0/0\t1/1/99999\ttexto\t1/2/2023\r\n"
                                                        "Baetidae\t1\t1\t1\t1\t1\r\n"));
    const QStringList described = DescribeImportProblems(BuildImportPlan(multi, t.db(), spanish).problems);
    EXPECT_EQ(described,
              (QStringList{QStringLiteral("fila 3, muestra 1: fecha «31/02/2023» no válida: la muestra toma la fecha del día"),
                           QStringLiteral("fila 2, muestra 2: tipo de vegetación «Q» no es P ni B: se toma P"),
                           QStringLiteral("fila 3, muestra 2: fecha «0/0/0» no válida: la muestra toma la fecha del día"),
                           QStringLiteral("fila 3, muestra 3: fecha «1/1/99999» no válida: la muestra toma la fecha del día"),
                           QStringLiteral("fila 3, muestra 4: fecha «texto» no válida: la muestra toma la fecha del día")}));
}

TEST(ImportPlan, ThreeColumnCopyOfTaxaUsesTheFirstThreeLinesAsHeaders)
{
    TestDatabase t;
    // With no header rows, the first three lines are taken as station, type and date. The second
    // and third cells of "Baetidae" become the sample codes "5" and "7", and only Perlidae is left
    // as a taxon.
    const ImportGrid grid =
        analysed(t, QStringLiteral("Baetidae\t5\t7\r\nElmidae\t1\t2\r\nCaenidae\t3\t4\r\nPerlidae\t1\t1\r\n"));
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    ASSERT_EQ(plan.samples.size(), 2);
    EXPECT_EQ(plan.samples[0].code, QStringLiteral("5"));
    EXPECT_EQ(plan.samples[1].vegetation, QStringLiteral("P"));
    EXPECT_EQ(plan.lineCount(), 2); // only Perlidae, once per sample
}

TEST(DateFromCell, LocaleOrderAndIsoDates)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Two-digit years read as 20xx. An ISO date may carry a time part. 31 February gives no value
    // rather than rolling over, and so does an empty cell.
    EXPECT_EQ(DateFromCell(QStringLiteral("15/03/2023"), spanish), QDate(2023, 3, 15));
    EXPECT_EQ(DateFromCell(QStringLiteral("15-3-23"), spanish), QDate(2023, 3, 15));
    EXPECT_EQ(DateFromCell(QStringLiteral("3/15/2023"), us), QDate(2023, 3, 15));
    EXPECT_EQ(DateFromCell(QStringLiteral("2023-03-15 00:00:00"), spanish), QDate(2023, 3, 15));
    EXPECT_FALSE(DateFromCell(QStringLiteral("31/02/2023"), spanish).has_value());
    EXPECT_FALSE(DateFromCell(QStringLiteral("marzo"), spanish).has_value());
    EXPECT_FALSE(DateFromCell(QString(), spanish).has_value());
}

// Writes through plain statements, as the record rules would, so that the
// transaction can be seen at work.
struct SqlWriter {
    explicit SqlWriter(TestDatabase& db) : t(db) {}
    TestDatabase& t;
    // -1 never matches, because linesSeen only counts up from 1, so the writer never fails unless
    // set.
    int failAtLine = -1;
    // Counts addLine calls across every plan written with this SqlWriter; writer() does not reset
    // it.
    int linesSeen = 0;
    // Sample IDs passed to computeAndStoreResults, in call order.
    QList<int> computed;

    ImportWriter writer()
    {
        ImportWriter w;
        w.createStation = [this](const PlannedStation& s) {
            // New IDs are the table's highest plus one; the tests expect the first row of an empty
            // table to get ID 1.
            const int id = MaxIdOf(t.db(), QStringLiteral("Tbl_Estaciones")) + 1;
            t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (?,?,?,?)"),
                        {id, s.code, s.name, s.vegetation});
            return id;
        };
        w.createSample = [this](int station, const std::optional<QDate>& date, const QString& campaign) {
            const int id = MaxIdOf(t.db(), QStringLiteral("Tbl_Muestra")) + 1;
            // The date is the sample's own if it has one; without one, today's when there is no
            // campaign, else NULL. This gives the stored rows checked in the campaign test.
            const QVariant day = date ? QVariant(date->toString(Qt::ISODate))
                                      : campaign.isEmpty() ? QVariant(QDate::currentDate().toString(Qt::ISODate)) : QVariant();
            // Every sample written here has quantification type 3.
            t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, TipoCuantificacion, Fecha, Campana)"
                                       " VALUES (?,?,3,?,?)"),
                        {id, station, day, campaign.isEmpty() ? QVariant() : QVariant(campaign)});
            return id;
        };
        w.setCampaign = [this](int sample, const QString& campaign) {
            t.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Campana=? WHERE ID=?"), {campaign, sample});
        };
        w.addLine = [this](int sample, const PlannedLine& line) {
            // The failAtLine-th line throws before writing anything; e.g. 4 fails on the fourth
            // line of the whole write.
            if (++linesSeen == failAtLine)
                throw DatabaseError(QStringLiteral("disk I/O error"));
            // A taxon the sample already holds is refused (false): its stored line and quantity
            // stay, and it is not counted as added.
            if (!QueryFirstValue(t.db(), QStringLiteral("SELECT ID FROM Tbl_MuestraDat WHERE IDMuestra=? AND IDTaxon=?"),
                                 {sample, line.taxonId})
                     .isEmpty())
                return false;
            const int id = MaxIdOf(t.db(), QStringLiteral("Tbl_MuestraDat")) + 1;
            t.db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)"),
                        {id, sample, line.taxonId, line.quantity});
            return true;
        };
        w.computeAndStoreResults = [this](int sample) { computed.append(sample); };
        return w;
    }
};

int countOf(TestDatabase& t, const QString& table)
{
    // The table name is put into the SQL text, so it goes through CheckedIdentifier first.
    return QueryFirstValue(t.db(), QStringLiteral("SELECT count(*) FROM ") + CheckedIdentifier(table)).toInt();
}

// Two A1 columns share one new station, and A2 is a second one. Only the first column is dated.
// Lines: 3, 4 and 5 for Baetidae; 1 and 2 for Elmidae, none in A2, so 5 in all.
const QString multiText = QStringLiteral("Est\tA1\tA2\tA1\r\nTipo\tB\tP\tB\r\nFecha\t1/1/2024\t\t\r\n"
                                          "Baetidae\t3\t4\t5\r\nElmidae\t1\t\t2\r\n");

TEST(ExecuteImportPlan, MultiSampleCreatesStationsSamplesAndLines)
{
    TestDatabase t;
    SqlWriter w{t};
    const ImportPlan plan = BuildImportPlan(analysed(t, multiText), t.db(), spanish);
    const ImportOutcome outcome = ExecuteImportPlan(t.db(), plan, 0, w.writer());
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.stationsCreated, 2);
    EXPECT_EQ(outcome.samplesCreated, 3);
    EXPECT_EQ(outcome.linesAdded, 5);
    EXPECT_EQ(outcome.lastSampleId, 3);
    // Results are computed for each new sample, in the order they were made.
    EXPECT_EQ(w.computed, (QList<int>{1, 2, 3}));
    // The third column repeats A1, so its sample goes to station 1, made for the first column.
    EXPECT_EQ(QueryFirstValue(t.db(), QStringLiteral("SELECT IDEstacion FROM Tbl_Muestra WHERE ID=3")), QStringLiteral("1"));
    EXPECT_EQ(QueryFirstValue(t.db(), QStringLiteral("SELECT Nombre FROM Tbl_Estaciones WHERE Codigo='A2'")),
              QStringLiteral("Estación genérica para muestreos de tipo P"));
}

TEST(ExecuteImportPlan, AFailureMidWayLeavesTheDatabaseAsBefore)
{
    TestDatabase t;
    SqlWriter w{t};
    // Lines run 1–2 in sample 1, 3 in sample 2 and 4 in sample 3. The throw comes after two
    // stations and three samples are already written, and the zero counts show they were all
    // rolled back.
    w.failAtLine = 4;
    const ImportPlan plan = BuildImportPlan(analysed(t, multiText), t.db(), spanish);
    EXPECT_THROW(ExecuteImportPlan(t.db(), plan, 0, w.writer()), DatabaseError);
    EXPECT_EQ(countOf(t, QStringLiteral("Tbl_Estaciones")), 0);
    EXPECT_EQ(countOf(t, QStringLiteral("Tbl_Muestra")), 0);
    EXPECT_EQ(countOf(t, QStringLiteral("Tbl_MuestraDat")), 0);
}

TEST(ExecuteImportPlan, SingleSampleNeedsACurrentSampleAndKeepsExistingLines)
{
    TestDatabase t;
    SqlWriter w{t};
    const ImportPlan plan =
        BuildImportPlan(analysed(t, QStringLiteral("Baetidae\t3\r\nElmidae\t2\r\n")), t.db(), spanish);

    // Current sample 0 means none: nothing is written and a message explains why.
    const ImportOutcome none = ExecuteImportPlan(t.db(), plan, 0, w.writer());
    EXPECT_FALSE(none.written);
    EXPECT_FALSE(none.message.isEmpty());
    EXPECT_EQ(countOf(t, QStringLiteral("Tbl_MuestraDat")), 0);

    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, TipoCuantificacion) VALUES (9, 3)"));
    t.db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1, 9, 1101, 8)"));
    // The plan was built with no target sample, so the stored taxon is caught at write time.
    // addLine refuses it, 8 stays, and only 1 line counts.
    const ImportOutcome done = ExecuteImportPlan(t.db(), plan, 9, w.writer());
    EXPECT_TRUE(done.written);
    EXPECT_EQ(done.linesAdded, 1);
    EXPECT_EQ(QueryFirstValue(t.db(), QStringLiteral("SELECT Cantidad FROM Tbl_MuestraDat WHERE IDTaxon=1101")),
              QStringLiteral("8"));
    EXPECT_TRUE(w.computed.isEmpty()); // the caller refreshes the current sample itself
}

TEST(ExecuteImportPlan, SingleSampleResultsStoredInTheLinesOwnTransaction)
{
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, TipoCuantificacion) VALUES (9, 3)"));
    ImportPlan plan = BuildImportPlan(analysed(t, QStringLiteral("Baetidae\t3\r\nElmidae\t2\r\n")), t.db(), spanish);
    // Asks for results of the current sample to be stored within the same write.
    plan.storeResults = true;

    SqlWriter w{t};
    EXPECT_TRUE(ExecuteImportPlan(t.db(), plan, 9, w.writer()).written);
    EXPECT_EQ(w.computed, (QList<int>{9}));
    EXPECT_EQ(countOf(t, QStringLiteral("Tbl_MuestraDat")), 2);

    // When storing the results fails (a concurrent writer, a damaged table), the new
    // lines go too: no lines with stale results.
    t.db().exec(QStringLiteral("DELETE FROM Tbl_MuestraDat"));
    ImportWriter failing = w.writer();
    failing.computeAndStoreResults = [](int) { throw DatabaseError(QStringLiteral("database is locked")); };
    // The error leaves ExecuteImportPlan as the same DatabaseError type.
    EXPECT_THROW(ExecuteImportPlan(t.db(), plan, 9, failing), DatabaseError);
    EXPECT_EQ(countOf(t, QStringLiteral("Tbl_MuestraDat")), 0);
}

} // namespace

TEST(ImportPlan, ColumnsWithoutTaxaCreateNothingAndSharedCodesTakeTheOldestStation)
{
    TestDatabase t;
    // Two stations whose codes match "Río-1" ignoring case, inserted with the higher ID first.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES"
                               " (9, 'río-1', 'Nueve', 'P'), (4, 'RÍO-1', 'Cuatro', 'P')"));
    // "notas" has text but no valid quantity, and OTRA's only value sits on an unknown taxon.
    // Neither column makes a sample, so OTRA's station is never planned.
    const ImportGrid grid = analysed(t, QStringLiteral("Estación\tRío-1\tnotas\tOTRA\r\n"
                                                       "Tipo\tP\tvarias\tB\r\n"
                                                       "Fecha\t1/2/2023\t\t\r\n"
                                                       "Baetidae\t3\tver libreta\t\r\n"
                                                       "Noexiste\t\t\t5\r\n"));
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    ASSERT_EQ(plan.samples.size(), 1);
    EXPECT_EQ(plan.samples[0].existingStationId, 4) << "codes compare ignoring case and accents' case; the lowest ID";
    EXPECT_EQ(plan.samples[0].stationsWithCode, 2);
    EXPECT_TRUE(plan.stationsToCreate.isEmpty()) << "no station for a column that creates no sample";
    // The empty columns are the grid's columns 4 and 5, described as samples 2 and 3.
    EXPECT_EQ(plan.emptyColumns, (QList<int>{4, 5}));
    EXPECT_EQ(DescribeImportPlan(plan),
              (QStringList{QStringLiteral("Se crearán 1 muestreos y 0 estaciones (1 líneas de taxones)."),
                           QStringLiteral("muestra 1: estación «Río-1» (ID 4), la de ID menor de las 2 estaciones con ese código"),
                           QStringLiteral("muestra 2: sin taxones ni cantidades: no se crea nada"),
                           QStringLiteral("muestra 3: sin taxones ni cantidades: no se crea nada")}));
}

// ---- rows of one taxon, samples that exist already, dates ----------------------------

TEST(CombineQuantities, ByTheSampleQuantificationType)
{
    struct Case {
        int type;
        QList<double> quantities;
        double combined;
    };
    const Case cases[] = {
        {3, {2, 3}, 5},       // individuals per m²: they add up
        {2, {12.5, 30}, 42.5}, // percentages: they add up
        {1, {2, 4, 3}, 4},    // abundance classes: the highest
        {0, {1, 1}, 1},       // presence: present
        {0, {3, 7}, 1},
    };
    // CombineQuantities chooses by type: 3 and 2 add up, 1 takes the highest, 0 gives 1 whatever
    // the values.
    for (const Case& c : cases)
        EXPECT_EQ(CombineQuantities(c.quantities, c.type), c.combined) << "type " << c.type;
}

TEST(ImportPlan, RowsNamingOneTaxonMakeOneLineCombinedByTheTargetType)
{
    TestDatabase t;
    // "Hyalella sp." is converted as a whole to Hyalellidae: both rows are one taxon.
    const ImportGrid grid = analysed(t, QStringLiteral("Hyalella sp.\t2\r\nBaetidae\t1\r\nHyalellidae\t3\r\n"));
    struct Case {
        int type;
        double quantity;
        QString text;
    };
    const Case cases[] = {
        {3, 5, QStringLiteral("Hyalella sp. + Hyalellidae → Hyalellidae: 5")},
        {2, 5, QStringLiteral("Hyalella sp. + Hyalellidae → Hyalellidae: 5")},
        {1, 3, QStringLiteral("Hyalella sp. + Hyalellidae → Hyalellidae: 3")},
        {0, 1, QStringLiteral("Hyalella sp. + Hyalellidae → Hyalellidae: 1")},
    };
    for (const Case& c : cases) {
        // Target sample 0 with the given quantification type, so only the way of combining changes
        // from case to case.
        const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish, ImportTarget{0, c.type});
        ASSERT_EQ(plan.lines.size(), 2) << "type " << c.type;
        EXPECT_EQ(plan.lines[0].taxonId, 2101);
        EXPECT_EQ(plan.lines[0].quantity, c.quantity) << "type " << c.type;
        // The combined line keeps the first row's place, and its pasted text joins both names.
        EXPECT_EQ(plan.lines[0].pastedText, QStringLiteral("Hyalella sp. + Hyalellidae"));
        EXPECT_EQ(plan.lines[1].pastedText, QStringLiteral("Baetidae"));
        ASSERT_EQ(plan.combined.size(), 1);
        EXPECT_EQ(plan.combined[0].text, c.text);
        EXPECT_TRUE(plan.problems.isEmpty()) << "a combination is no invalid value";
        EXPECT_EQ(DescribeImportPlan(plan).mid(1),
                  (QStringList{QStringLiteral("Filas del mismo taxón combinadas:"), c.text}));
    }
}

TEST(ImportPlan, ACombinationBeyondTheLargestQuantityIsNotWritten)
{
    TestDatabase t;
    // Each row fits the limit, but 900000000 + 200000000 = 1100000000 is above 1000000000. The
    // combined Baetidae line is dropped with its reason, and only Elmidae is left.
    const ImportGrid grid = analysed(t, QStringLiteral("Baetidae\t900000000\r\nBaetidae\t200000000\r\nElmidae\t1\r\n"));
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    EXPECT_EQ(idsAndQuantities(plan.lines), (QList<std::pair<int, double>>{{1706, 1}}));
    ASSERT_EQ(plan.combined.size(), 1);
    EXPECT_EQ(plan.combined[0].text, QStringLiteral("Baetidae + Baetidae → Baetidae: 1100000000 (está fuera del intervalo "
                                                    "admitido (0 a 1000000000): la línea no se pega)"));
}

TEST(ImportPlan, MultiSampleCombinationsNameTheirSample)
{
    TestDatabase t;
    // Hyalella and Dogielinotidae both read as Hyalellidae: in sample 2 that gives 4 + 6 = 10. In
    // sample 1 Dogielinotidae is empty, so nothing combines there.
    const ImportGrid grid = analysed(t, QStringLiteral("Est\tA1\tA2\r\nTipo\tP\tP\r\nFecha\t1/2/2023\t1/3/2023\r\n"
                                                       "Hyalella\t1\t4\r\nBaetidae\t2\t\r\nDogielinotidae\t\t6\r\n"));
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    ASSERT_EQ(plan.samples.size(), 2);
    EXPECT_EQ(idsAndQuantities(plan.samples[0].lines), (QList<std::pair<int, double>>{{2101, 1}, {1101, 2}}))
        << "a taxon in one row only of this sample is not combined";
    EXPECT_EQ(idsAndQuantities(plan.samples[1].lines), (QList<std::pair<int, double>>{{2101, 10}}));
    ASSERT_EQ(plan.combined.size(), 1);
    EXPECT_EQ(plan.combined[0].text, QStringLiteral("muestra 2: Hyalella + Dogielinotidae → Hyalellidae: 10"));
}

TEST(ImportPlan, ATaxonTheTargetSampleHoldsKeepsItsLine)
{
    TestDatabase t;
    // Sample 9 already holds the taxon the two Hyalella rows combine into, with 8.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, TipoCuantificacion) VALUES (9, 3)"));
    t.db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1, 9, 2101, 8)"));
    const ImportGrid grid = analysed(t, QStringLiteral("Hyalella sp.\t2\r\nBaetidae\t1\r\nHyalellidae\t3\r\n"));
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish, ImportTarget{9, 3});
    // Pasting one list twice must not double it: the stored line stays, and says so.
    EXPECT_EQ(idsAndQuantities(plan.lines), (QList<std::pair<int, double>>{{1101, 1}}));
    ASSERT_EQ(plan.alreadyInSample.size(), 1);
    // The message gives the stored quantity (8) and the combined one not pasted (2 + 3 = 5).
    EXPECT_EQ(plan.alreadyInSample[0].text, QStringLiteral("Hyalellidae ya está en la muestra (8): se mantiene; no se pega 5"));
    EXPECT_EQ(plan.lineCount(), 1);
    EXPECT_EQ(DescribeImportPlan(plan).mid(3),
              (QStringList{QStringLiteral("Taxones que ya están en la muestra:"), plan.alreadyInSample[0].text}));
}

TEST(ImportPlan, EmptyDatesOfSamplesAreProblems)
{
    TestDatabase t;
    // Only sample 2 lacks a date; column 3 has no quantity, so it makes no sample and raises no
    // problem.
    const ImportGrid grid = analysed(t, QStringLiteral("Est\tA1\tA2\tnotas\r\nTipo\tP\tP\tP\r\nFecha\t1/2/2023\t\t\r\n"
                                                       "Baetidae\t1\t4\t\r\n"));
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    // The third column makes no sample: its missing date is nobody's concern.
    EXPECT_EQ(DescribeImportProblems(plan.problems),
              (QStringList{QStringLiteral("fila 3, muestra 2: fecha vacía: la muestra toma la fecha del día")}));
}

TEST(ImportPlan, SamplesWithTheirStationAndDateAlreadyStoredAreSkippedOrCreatedAgain)
{
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (7, 'A1', 'Uno', 'P')"));
    // Stored: ID 12 on 1 Jan 2024, 13 on 2 Jan and 14 today, all on station 7.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, TipoCuantificacion) VALUES"
                               " (12, 'A1-1/1/2024', '2024-01-01', 7, 3), (13, 'A1-2/1/2024', '2024-01-02', 7, 3),"
                               " (14, 'A1-hoy', ?, 7, 3)"),
                {QDate::currentDate().toString(Qt::ISODate)});
    // Column 1 matches 12 by date, and column 2, undated, matches 14 (today). Column 3 is 5
    // January, with no match, and B9 is a new station.
    const ImportGrid grid = analysed(t, QStringLiteral("Est\tA1\tA1\tA1\tB9\r\nTipo\tP\tP\tP\tP\r\n"
                                                       "Fecha\t1/1/2024\t\t5/1/2024\t1/1/2024\r\nBaetidae\t1\t2\t3\t4\r\n"));
    ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    ASSERT_EQ(plan.samples.size(), 4);
    EXPECT_EQ(plan.samples[0].sameStationAndDate.size(), 1);
    EXPECT_EQ(plan.samples[0].sameStationAndDate[0].id, 12);
    EXPECT_EQ(plan.samples[1].sameStationAndDate.size(), 1) << "no date: compared with today, the date it would get";
    EXPECT_EQ(plan.samples[1].sameStationAndDate[0].id, 14);
    EXPECT_TRUE(plan.samples[2].sameStationAndDate.isEmpty());
    EXPECT_TRUE(plan.samples[3].sameStationAndDate.isEmpty()) << "a new station has no samples";
    EXPECT_EQ(plan.duplicateSamples().size(), 2);

    EXPECT_EQ(plan.duplicates, DuplicatePolicy::Skip);
    EXPECT_EQ(plan.samplesToCreate(), 2);
    // Under Skip only the two unmatched samples count, with one line each.
    EXPECT_EQ(plan.lineCount(), 2);
    const QStringList described = DescribeImportPlan(plan);
    EXPECT_EQ(described.mid(0, 4),
              (QStringList{QStringLiteral("Se crearán 2 muestreos y 1 estaciones (2 líneas de taxones)."),
                           QStringLiteral("Se omiten 2 muestreos que ya existen."),
                           QStringLiteral("muestra 1: estación «A1» (ID 7)"),
                           QStringLiteral("muestra 1: ya existe con la misma estación y fecha: ID 12 «A1-1/1/2024» (se omite)")}));

    SqlWriter w{t};
    const ImportOutcome skipped = ExecuteImportPlan(t.db(), plan, 0, w.writer());
    EXPECT_EQ(skipped.samplesCreated, 2);
    EXPECT_EQ(skipped.samplesSkipped, 2);
    // 3 stored + 2 created = 5 rows.
    EXPECT_EQ(countOf(t, QStringLiteral("Tbl_Muestra")), 5);

    plan.duplicates = DuplicatePolicy::Create;
    EXPECT_EQ(DescribeDuplicateSample(plan, plan.samples[0]),
              QStringLiteral("muestra 1: ya existe con la misma estación y fecha: ID 12 «A1-1/1/2024» (se crea de nuevo)"));
    // The plan was built before the first write, so the same two duplicates are flagged; Create
    // writes all 4 regardless.
    const ImportOutcome created = ExecuteImportPlan(t.db(), plan, 0, w.writer());
    EXPECT_EQ(created.samplesCreated, 4);
    EXPECT_EQ(created.samplesSkipped, 0);
}

TEST(ImportPlan, DatesThatCanOnlyBeMonthFirstAreReadSoAndSaid)
{
    TestDatabase t;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char* dates; // the date row's cells
        QLocale locale;
        DateOrder order;
        QList<QDate> read;
        QString statement;
    };
    const Case cases[] = {
        {"04/15/23\t05/02/23", spanish, DateOrder::MonthFirst, {QDate(2023, 4, 15), QDate(2023, 5, 2)},
         QStringLiteral("Fechas leídas como mes/día/año: 04/15/23 → 15/04/2023")},
        // The first date reads the same both ways: the statement shows one that does not.
        {"3/3/2023\t12/31/2023", spanish, DateOrder::MonthFirst, {QDate(2023, 3, 3), QDate(2023, 12, 31)},
         QStringLiteral("Fechas leídas como mes/día/año: 12/31/2023 → 31/12/2023")},
        {"15/04/23\t04/05/23", spanish, DateOrder::Locale, {QDate(2023, 4, 15), QDate(2023, 5, 4)}, QString()},
        // Above 12 in both places: no single reading fits, the locale's stays.
        {"04/15/23\t13/05/23", spanish, DateOrder::Locale, {QDate(), QDate(2023, 5, 13)}, QString()},
        {"2023-04-15\t04/05/23", spanish, DateOrder::Locale, {QDate(2023, 4, 15), QDate(2023, 5, 4)}, QString()},
        {"15/04/2023\t3/4/2023", us, DateOrder::DayFirst, {QDate(2023, 4, 15), QDate(2023, 4, 3)},
         QStringLiteral("Fechas leídas como día/mes/año: 15/04/2023 → 04/15/2023")},
    };
    for (const Case& c : cases) {
        const ImportGrid grid = analysed(t, QStringLiteral("Est\tA1\tA2\r\nTipo\tP\tP\r\nFecha\t%1\r\nBaetidae\t1\t2\r\n")
                                                .arg(QString::fromUtf8(c.dates)));
        // One order is chosen for the whole date row, not per cell.
        EXPECT_EQ(DateOrderOfGrid(grid, c.locale), c.order) << c.dates;
        const ImportPlan plan = BuildImportPlan(grid, t.db(), c.locale);
        ASSERT_EQ(plan.samples.size(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(plan.samples[i].date.value_or(QDate()), c.read[i]) << c.dates << " sample " << i + 1;
        // The statement is empty whenever the locale's order is kept.
        EXPECT_EQ(plan.dateReading, c.statement) << c.dates;
        if (!c.statement.isEmpty()) {
            EXPECT_EQ(DescribeImportPlan(plan).value(1), c.statement);
        }
    }
}

// A campaign row: each column's campaign reaches its sample; a column with a campaign
// and no date makes a sample without a date (never today's), with no problem; an empty
// date without a campaign stays the problem it was.
TEST(ImportPlan, CampaignRowGivesDatelessSamplesTheirCampaign)
{
    TestDatabase t;
    // A1 has a date and campaign; A2 only a campaign; A3 neither; A4 an invalid date and a
    // campaign.
    const ImportGrid grid = analysed(t, QStringLiteral("Est\tA1\tA2\tA3\tA4\r\nTipo\tP\tP\tB\tB\r\n"
                                                       "Fecha\t1/2/2023\t\t\tno sé\r\n"
                                                       "Campaña\tverano 2023\tinvierno 2019\t\tverano 2023\r\n"
                                                       "Baetidae\t1\t4\t2\t3\r\nElmidae\t\t5\t\t\r\n"));
    ASSERT_TRUE(grid.hasCampaignRow);
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    ASSERT_EQ(plan.samples.size(), 4);
    EXPECT_EQ(plan.samples[0].campaign, QStringLiteral("verano 2023"));
    EXPECT_EQ(plan.samples[0].date, QDate(2023, 2, 1));
    EXPECT_FALSE(plan.samples[0].dateless());
    EXPECT_TRUE(plan.samples[1].dateless());
    // A2's Elmidae 5 is counted, so the campaign row is not read as a taxon.
    EXPECT_EQ(plan.samples[1].lines.size(), 2) << "the taxa start after the campaign row";
    EXPECT_FALSE(plan.samples[2].dateless()) << "no campaign: the insert rule's date, as before";
    EXPECT_TRUE(plan.samples[3].dateless()) << "a date that is no date does not make it today's";
    EXPECT_EQ(DescribeImportProblems(plan.problems),
              (QStringList{QStringLiteral("fila 3, muestra 3: fecha vacía: la muestra toma la fecha del día"),
                           QStringLiteral("fila 3, muestra 4: fecha «no sé» no válida: la muestra queda sin fecha, "
                                          "con su campaña")}));
    EXPECT_EQ(DescribeImportPlan(plan).mid(1, 2),
              (QStringList{QStringLiteral("muestra 1: estación nueva «A1», campaña «verano 2023»"),
                           QStringLiteral("muestra 2: estación nueva «A2», campaña «invierno 2019», sin fecha")}));

    SqlWriter w{t};
    EXPECT_EQ(ExecuteImportPlan(t.db(), plan, 0, w.writer()).samplesCreated, 4);
    QSqlQuery q = t.db().exec(QStringLiteral("SELECT Fecha, Campana FROM Tbl_Muestra ORDER BY ID"));
    QStringList stored;
    while (q.next())
        stored << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString()) + QLatin1Char('|')
                      + (q.value(1).isNull() ? QStringLiteral("NULL") : q.value(1).toString());
    // Sample 3 gets today's date only through SqlWriter's rule for a sample with no date and no
    // campaign.
    EXPECT_EQ(stored, (QStringList{QStringLiteral("2023-02-01|verano 2023"), QStringLiteral("NULL|invierno 2019"),
                                   QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("|NULL"),
                                   QStringLiteral("NULL|verano 2023")}));
}

// The duplicate check with campaigns: a sample without a date is the same sampling as a
// stored one of its station and campaign (ignoring case, whatever that one's date); a
// dated one as one of its station and date whose campaign is the same or missing.
TEST(ImportPlan, SamplesAlreadyStoredAreFoundByStationAndCampaign)
{
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (7, 'A1', 'Uno', 'P')"));
    // 12 has no date but campaign verano 2019. 13 is 1 Jan with seca 2024. 14 is 2 Jan with no
    // campaign.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, Campana, IDEstacion, TipoCuantificacion) VALUES"
                               " (12, 'A1-verano 2019', NULL, 'verano 2019', 7, 3),"
                               " (13, 'A1-1/1/2024', '2024-01-01', 'seca 2024', 7, 3),"
                               " (14, 'A1-2/1/2024', '2024-01-02', NULL, 7, 3)"));
    // The row label "Campana", without ñ, still works as the campaign row: the matches below
    // depend on the campaigns.
    const ImportGrid grid = analysed(t, QStringLiteral("Est\tA1\tA1\tA1\tA1\tA1\r\nTipo\tP\tP\tP\tP\tP\r\n"
                                                       "Fecha\t\t\t1/1/2024\t1/1/2024\t2/1/2024\r\n"
                                                       "Campana\tVERANO 2019\totoño 2019\tseca 2024\thúmeda 2024\tseca 2024\r\n"
                                                       "Baetidae\t1\t2\t3\t4\t5\r\n"));
    const ImportPlan plan = BuildImportPlan(grid, t.db(), spanish);
    ASSERT_EQ(plan.samples.size(), 5);
    auto ids = [](const PlannedSample& s) {
        QList<int> out;
        for (const ExistingSample& e : s.sameStationAndDate)
            out << e.id;
        return out;
    };
    // "VERANO 2019" matches 12's campaign despite letter case.
    EXPECT_EQ(ids(plan.samples[0]), (QList<int>{12}));
    EXPECT_EQ(ids(plan.samples[1]), QList<int>{});
    // Same date, and same campaign as 13.
    EXPECT_EQ(ids(plan.samples[2]), (QList<int>{13}));
    EXPECT_EQ(ids(plan.samples[3]), QList<int>{}) << "two campaigns on one day are two samplings";
    EXPECT_EQ(ids(plan.samples[4]), (QList<int>{14})) << "a stored sample without a campaign matches by its date";
    // A match found by campaign is described as "misma estación y campaña".
    EXPECT_EQ(DescribeDuplicateSample(plan, plan.samples[0]),
              QStringLiteral("muestra 1: ya existe con la misma estación y campaña: ID 12 «A1-verano 2019» (se omite)"));
}

// The single-sample layout: a first line "Campaña" gives the current sample its
// campaign when it has none, and never replaces one it has.
TEST(ImportPlan, SingleSampleCampaignRowGoesToTheCurrentSample)
{
    TestDatabase t;
    // Sample 8 has no campaign; sample 9 already has seca 2020.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, TipoCuantificacion, Campana) VALUES (8, 3, NULL), (9, 3, 'seca 2020')"));
    const ImportGrid grid = analysed(t, QStringLiteral("Campaña\tverano 2021\r\nBaetidae\t3\r\n"));
    ASSERT_TRUE(grid.hasCampaignRow);
    EXPECT_FALSE(grid.multiSample);

    // Target 8 and quantification type 3: the campaign row is offered to a sample with none.
    const ImportPlan into8 = BuildImportPlan(grid, t.db(), spanish, ImportTarget{8, 3});
    EXPECT_EQ(into8.campaign, QStringLiteral("verano 2021"));
    EXPECT_EQ(into8.lines.size(), 1) << "the campaign row is no taxon";
    EXPECT_EQ(DescribeImportPlan(into8).value(1), QStringLiteral("La muestra actual tomará la campaña «verano 2021»."));
    SqlWriter w{t};
    EXPECT_TRUE(ExecuteImportPlan(t.db(), into8, 8, w.writer()).written);
    // Writing the plan also sets the campaign on sample 8.
    EXPECT_EQ(QueryFirstValue(t.db(), QStringLiteral("SELECT Campana FROM Tbl_Muestra WHERE ID=8")), QStringLiteral("verano 2021"));

    const ImportPlan into9 = BuildImportPlan(grid, t.db(), spanish, ImportTarget{9, 3});
    // Sample 9 keeps its own campaign, so none is planned and the plan says why.
    EXPECT_TRUE(into9.campaign.isEmpty());
    EXPECT_EQ(into9.campaignKept,
              QStringLiteral("La muestra actual ya tiene la campaña «seca 2020»: se mantiene; no se pega «verano 2021»."));
    EXPECT_TRUE(ExecuteImportPlan(t.db(), into9, 9, w.writer()).written);
    EXPECT_EQ(QueryFirstValue(t.db(), QStringLiteral("SELECT Campana FROM Tbl_Muestra WHERE ID=9")), QStringLiteral("seca 2020"));
}
