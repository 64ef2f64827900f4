// The computation of a sample read from the store: the record checks and their
// warnings, what is shown, and what is written into the sample record in each state.
#include "metrics/CalcMetrics.h"
#include "ui/results/ResultsPresenter.h"
#include "metrics/SampleInput.h"
#include "store/SampleRecords.h"
#include "store/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSqlQuery>

namespace {

// What the results panel shows of an outcome, in the Spanish the tests read.
ResultsView Shown(const CalcMetricsOutcome& o)
{
    // The Spanish locale is what gives the expected texts their decimal comma, as in "100,00" and
    // "1,28".
    return PresentResults(o, QLocale(QLocale::Spanish, QLocale::Spain));
}

// Each attribute is its own bit, so a taxon's attributes combine with | and addTaxon turns each
// back into a bool column with f & flag; Col | EPT | Intol is 1 + 512 + 256 = 769.
enum Flag : unsigned {
    Col = 1, Dep = 2, Fij = 4, Fil = 8, Ras = 16, Esc = 32, Tri = 64, Tol = 128, Intol = 256, EPT = 512
};

// A starter database with four taxa of known attributes, a forest and a paramo
// station, and helpers to add samples.
class Store : public ::testing::Test {
protected:
    // The scores 10, 8, 5 and 4 are chosen so the four taxa of the worked example add up to the
    // ABI of 27 that later tests expect.
    void SetUp() override
    {
        addTaxon(900001, Col | EPT | Intol, 10);
        addTaxon(900002, Esc | EPT, 8);
        addTaxon(900003, Fij | Tol, 5);
        addTaxon(900004, Dep | Tol, 4);
        // A NULL IMEERA_ABI, so a line of this taxon adds to richness but nothing to ABI.
        addTaxon(900005, 0, QVariant()); // no score
        addStation(1, "E-04", "B");
        addStation(2, "P-01", "P");
        // Lower-case "b" and the NULL of station 4 both lead to the NoVegetation stop, so only the
        // upper-case codes count as a vegetation type.
        addStation(3, "X-01", "b");
        addStation(4, "X-02", QVariant());
    }

    Database& db() { return t.db(); }

    void addTaxon(int id, unsigned f, const QVariant& score)
    {
        // Nombre and NomTot both get "T<id>"; each attribute column gets the bool of its bit, and
        // score may be NULL.
        db().exec("INSERT INTO Tbl_Taxones (ID, Nombre, NomTot, EsColector, EsDepredador, EsFijador, EsFiltrador,"
                  " EsRaspador, EsEscalador, EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI)"
                  " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  {id, QString("T%1").arg(id), QString("T%1").arg(id), bool(f & Col), bool(f & Dep), bool(f & Fij),
                   bool(f & Fil), bool(f & Ras), bool(f & Esc), bool(f & Tri), bool(f & Tol), bool(f & Intol),
                   bool(f & EPT), score});
    }
    void addStation(int id, const QString& code, const QVariant& vegetation)
    {
        db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (?,?,?)", {id, code, vegetation});
    }
    // A sample with old results in every R_ field, to see what is cleared.
    void addSample(int id, const QVariant& station, const QVariant& date, const QVariant& type)
    {
        // Every result field is set to 123 so a test can tell a cleared field (NULL) from one left
        // alone (still 123).
        QStringList sets;
        for (const QString& f : ResultFieldNames())
            sets << f + "=123";
        db().exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion, Fecha, TipoCuantificacion) VALUES (?,?,?,?,?)",
                  {id, "viejo", station, date, type});
        // The UPDATE finds the row by ID, so it must follow the INSERT; R_GraphResult gets the
        // bytes "old" for the same reason as the numbers.
        db().exec("UPDATE Tbl_Muestra SET " + sets.join(",") + ", R_GraphResult=? WHERE ID=?", {QByteArray("old"), id});
    }
    void addLine(int sample, int taxon, const QVariant& quantity)
    {
        // Line IDs come from lastLine, so they stay unique across every sample added within one
        // test.
        db().exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)",
                  {++lastLine, sample, taxon, quantity});
    }
    // The worked example: 40, 30, 20 and 10 of the four taxa.
    void addExample(int sample, double a = 40, double b = 30, double c = 20, double d = 10)
    {
        // Taxa in the order 900001..900004; the defaults sum to N = 100, so each quantity is also
        // its own percentage.
        addLine(sample, 900001, a);
        addLine(sample, 900002, b);
        addLine(sample, 900003, c);
        addLine(sample, 900004, d);
    }
    QVariant stored(int sample, const QString& column)
    {
        // Reads the table itself, not the open record, so it shows only what has been posted to
        // the file.
        QSqlQuery q = db().exec("SELECT " + column + " FROM Tbl_Muestra WHERE ID=?", {sample});
        q.next();
        return q.value(0);
    }

    CalcMetricsOutcome run(int sample, bool storeResults = false, bool editing = false)
    {
        // The fields come straight from the table; Campana is read as the fifth field and feeds
        // the campaign rule.
        QSqlQuery q = db().exec("SELECT ID, IDEstacion, Fecha, TipoCuantificacion, Campana FROM Tbl_Muestra WHERE ID=?",
                                {sample});
        EXPECT_TRUE(q.next());
        SampleFields f{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
        CalcMetricsOptions o;
        // With both flags false the run behaves as a browse: results are shown but the outcome
        // asks for nothing to be written.
        o.storeResults = storeResults;
        o.editing = editing;
        o.locale = QLocale(QLocale::Spanish, QLocale::Spain);
        return CalcMetrics(db(), f, o);
    }

    TestDatabase t;
    int lastLine = 0;
};

TEST_F(Store, ReaderSumsEveryLine)
{
    addSample(1, 1, "2012-12-18", 3);
    addExample(1);
    addLine(1, 900005, QVariant()); // NULL quantity, no score: counts in S only
    addLine(1, 123456789, 5);       // a taxon not in the list: flags false, no score
    const MetricsInput in = ReadMetricsInput(db(), 1, 3);
    // N = 40 + 30 + 20 + 10 + 0 + 5 = 105, the NULL line counting as 0; S = 6 because the NULL
    // line and the unlisted taxon still count as taxa.
    EXPECT_EQ(in.N, 105);
    EXPECT_EQ(in.S, 6);
    EXPECT_EQ(in.G_Col, 40);
    EXPECT_EQ(in.G_Esc, 30);
    EXPECT_EQ(in.G_Fij, 20);
    EXPECT_EQ(in.G_Dep, 10);
    EXPECT_EQ(in.G_Fil + in.G_Ras + in.G_Tri, 0);
    // Tolerant are 900003 and 900004, intolerant only 900001, EPT 900001 and 900002; the unlisted
    // taxon has every flag false.
    EXPECT_EQ(in.n_Tol, 2);
    EXPECT_EQ(in.n_Intol, 1);
    EXPECT_EQ(in.n_EPT, 2);
    // ABI = 10 + 8 + 5 + 4; 900005 and the unlisted taxon add nothing.
    EXPECT_EQ(in.ABI, 27);
    // Quantities keep the order the lines were entered, with NULL read as 0.
    EXPECT_EQ(in.quantities, (std::vector<double>{40, 30, 20, 10, 0, 5}));
    // A sample with no lines reads as S = 0 rather than failing.
    EXPECT_EQ(ReadMetricsInput(db(), 99, 3).S, 0);
}

// The record checks, in their order, and the warning each run leaves shown.
TEST_F(Store, RecordChecks)
{
    struct Case {
        const char* name;
        QVariant station, date, type;
        MetricsWarning shown;
        bool stopped;
        QList<MetricsWarning> warnings;
    };
    using W = MetricsWarning;
    const QVariant d("2012-12-18");
    // Order of the checks: type, then station (NULL or 0), then whether the station exists, then
    // vegetation, then date; the first failing one stops the run, so the case with every field
    // missing reports only TypeNotSet.
    const Case cases[] = {
        {"type not set", 1, d, QVariant(), W::TypeNotSet, true, {W::TypeNotSet}},
        {"type outside the four", 1, d, 7, W::TypeNotSet, true, {W::TypeNotSet}},
        {"type checked before station", QVariant(), QVariant(), QVariant(), W::TypeNotSet, true, {W::TypeNotSet}},
        {"no station", QVariant(), d, 3, W::NoStation, true, {W::NoStation}},
        {"station 0", 0, d, 3, W::NoStation, true, {W::NoStation}},
        {"presence without station", QVariant(), d, 0, W::NoStation, true, {W::TypeLimitsMetrics, W::NoStation}},
        {"unknown station", 77, d, 3, W::StationMissing, true, {W::StationMissing}},
        {"lower-case vegetation", 3, d, 3, W::NoVegetation, true, {W::NoVegetation}},
        {"no vegetation", 4, d, 3, W::NoVegetation, true, {W::NoVegetation}},
        {"no date", 1, QVariant(), 3, W::NoDate, true, {W::NoDate}},
        {"complete", 1, d, 3, W::None, false, {}},
        {"classes", 2, d, 1, W::TypeLimitsMetrics, false, {W::TypeLimitsMetrics}},
    };
    // Each case gets its own sample from 101 upward, so no case reads another's lines.
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addSample(++id, c.station, c.date, c.type);
        addExample(id, 5, 4, 3, 1);
        const CalcMetricsOutcome o = run(id);
        EXPECT_EQ(o.warnings, c.warnings);
        EXPECT_EQ(o.shownWarning(), c.shown);
        EXPECT_EQ(o.stopped(), c.stopped);
        // Result stays 1 even when a check stops the run; only a failure gives 0, as
        // FailureEndsTheRun shows.
        EXPECT_EQ(o.result, 1);
        // Stopped by a record check: the grid keeps its captions, every value "N/D".
        EXPECT_EQ(Shown(o).gridLaidOut, !c.stopped);
        if (c.stopped) {
            EXPECT_FALSE(Shown(o).indexClass);
            EXPECT_TRUE(Shown(o).panelCaption.isEmpty());
            // Sixteen value rows, each "N/D" after a record-check stop.
            EXPECT_EQ(Shown(o).valueTexts, QStringList(QVector<QString>(16, "N/D").toList()));
        }
    }
    EXPECT_EQ(WarningText(W::NoStation), "Falta indicar el código de la estacion");
}

// A sample known by its field campaign needs no date: the campaign takes the date's
// place in its code; with a date the code keeps the date; blank text is no campaign.
TEST_F(Store, CampaignStandsForAMissingDate)
{
    struct Case {
        const char* name;
        QVariant date, campaign;
        bool stopped;
        QString code;
    } cases[] = {
        {"campaign, no date", QVariant(), "verano 2019", false, "E-04-verano 2019"},
        {"campaign and date", "2012-12-18", "verano 2019", false, "E-04-18/12/2012"},
        {"blank campaign, no date", QVariant(), "   ", true, ""},
        {"neither", QVariant(), QVariant(), true, ""},
    };
    // Each run stores while editing, so resultsWritten tells whether the campaign let the run
    // through; text of spaces only counts as no campaign and ends in the NoDate stop.
    int id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addSample(++id, 1, c.date, 3);
        db().exec("UPDATE Tbl_Muestra SET Campana=? WHERE ID=?", {c.campaign, id});
        addExample(id, 5, 4, 3, 1);
        const CalcMetricsOutcome o = run(id, true, true);
        EXPECT_EQ(o.stopped(), c.stopped);
        EXPECT_EQ(o.resultsWritten, !c.stopped);
        if (c.stopped)
            EXPECT_EQ(o.shownWarning(), MetricsWarning::NoDate);
        else
            EXPECT_EQ(o.sampleCode.value_or(QString()), c.code);
    }
}

TEST_F(Store, WorkedExampleShownForBothVariants)
{
    addSample(1, 1, "2012-12-18", 3);
    addExample(1);
    // The forest station selects variant B; the same lines with the paramo station below give
    // variant P.
    const CalcMetricsOutcome b = run(1);
    EXPECT_EQ(b.warnings, QList<MetricsWarning>{});
    EXPECT_EQ(b.sampleCodeText, "E-04-18/12/2012");
    EXPECT_FALSE(b.sampleCode); // browse: nothing written
    EXPECT_EQ(Shown(b).panelCaption, "RESULTADO IMEERA B:");
    ASSERT_TRUE(Shown(b).indexClass);
    // The index computes to 50.28 (see EditWithStoring) and is shown as the whole number "50".
    EXPECT_EQ(Shown(b).indexClass->valueText, "50");
    EXPECT_EQ(Shown(b).indexClass->classWord, "Bueno");
    // Among the values: N = 100, S = 4, ABI 27, and Shannon H = 1.28 from proportions 0.4, 0.3,
    // 0.2 and 0.1 with the natural log.
    EXPECT_EQ(Shown(b).valueTexts.join(" "), "100,00 4 40,00 10,00 0,00 0,00 0,00 30,00 20,00 50,00 1,00 2,00 27 1,28 0,65 0,92");
    // The (*) mark moves with the variant: forest marks Fijadores at row 8, paramo marks Riqueza
    // at row 1.
    EXPECT_EQ(Shown(b).captions[8], "(*)Fijadores (% ind.)");
    EXPECT_EQ(Shown(b).captions[1], "Riqueza (S)");
    ASSERT_TRUE(Shown(b).quantityColumn);
    EXPECT_TRUE(Shown(b).quantityColumn->visible);
    EXPECT_EQ(Shown(b).quantityColumn->title, "IND/m2");

    db().exec("UPDATE Tbl_Muestra SET IDEstacion=2 WHERE ID=1");
    const CalcMetricsOutcome p = run(1);
    EXPECT_EQ(p.sampleCodeText, "P-01-18/12/2012");
    EXPECT_EQ(Shown(p).panelCaption, "RESULTADO IMEERA P:");
    EXPECT_EQ(Shown(p).indexClass->valueText, "26");
    EXPECT_EQ(Shown(p).indexClass->classWord, "Pésimo");
    EXPECT_EQ(Shown(p).captions[1], "(*)Riqueza (S)");
    EXPECT_EQ(Shown(p).captions[8], "Fijadores (% ind.)");
}

TEST_F(Store, LineChecksAndQuantityColumn)
{
    struct Case {
        const char* name;
        int station, type;
        std::vector<double> q;
        QList<MetricsWarning> warnings;
        bool visible;
        const char* title;
        bool indexShown;
    };
    using W = MetricsWarning;
    // Classes above 5 give WrongRange, percentages below 0 or above 100 give WrongPercentage; both
    // still show the index. A total of 99.8 or nothing counted stops instead, and no index is
    // shown.
    const Case cases[] = {
        {"presence, forest: no index", 1, 0, {1, 1, 1, 1}, {W::TypeLimitsMetrics}, false, "", true},
        {"classes out of range", 2, 1, {6, 4, 0, 1}, {W::TypeLimitsMetrics, W::WrongRange}, true, "R.1-5", true},
        {"percent out of range", 1, 2, {105, 0, -5, 0}, {W::WrongPercentage}, true, "%", true},
        {"percent not 100", 1, 2, {40, 30, 20, 9.8}, {W::PercentNot100}, true, "%", false},
        {"nothing counted", 1, 3, {0, 0, 0, 0}, {W::NotEnoughData}, true, "IND/m2", false},
    };
    int id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addSample(++id, c.station, "2020-01-31", c.type);
        addExample(id, c.q[0], c.q[1], c.q[2], c.q[3]);
        const CalcMetricsOutcome o = run(id);
        EXPECT_EQ(o.warnings, c.warnings);
        ASSERT_TRUE(Shown(o).quantityColumn);
        EXPECT_EQ(Shown(o).quantityColumn->visible, c.visible);
        EXPECT_EQ(Shown(o).quantityColumn->title, c.title);
        EXPECT_EQ(bool(Shown(o).indexClass), c.indexShown);
        // Unlike a record-check stop, a stop by the lines still lays the grid out.
        EXPECT_TRUE(Shown(o).gridLaidOut);
    }
    // A presence sample of a forest station shows the index panel without an index.
    addSample(300, 1, "2020-01-31", 0);
    // The presence example shows an index panel, but with hasIndex false.
    addExample(300);
    const CalcMetricsOutcome o = run(300);
    ASSERT_TRUE(Shown(o).indexClass);
    EXPECT_FALSE(Shown(o).indexClass->hasIndex);
    EXPECT_EQ(Shown(o).panelCaption, "RESULTADO IMEERA B:");
    // Without lines: rows 0 and 1 show zero, the index "N/D".
    addSample(301, 1, "2020-01-31", 3);
    // A sample with no lines stops with NotEnoughData, yet N shows "0,00" and S shows "0".
    const CalcMetricsOutcome empty = run(301);
    EXPECT_EQ(empty.shownWarning(), W::NotEnoughData);
    EXPECT_EQ(Shown(empty).valueTexts[0], "0,00");
    EXPECT_EQ(Shown(empty).valueTexts[1], "0");
    EXPECT_EQ(Shown(empty).valueTexts[2], "N/D");
    EXPECT_FALSE(Shown(empty).indexClass);
}

TEST_F(Store, FailureEndsTheRun)
{
    addSample(1, 1, "2012-12-18", 3);
    addExample(1);
    // Dropping the view makes reading the lines fail after the record checks have passed, so the
    // run ends as a failure.
    db().exec("DROP VIEW Que_MuestraDAT");
    const CalcMetricsOutcome o = run(1, true, true);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.shownWarning(), MetricsWarning::RuntimeError);
    EXPECT_TRUE(o.stopped());
    EXPECT_FALSE(o.errorText.isEmpty());
    // What came before the failure stays decided.
    EXPECT_TRUE(o.numericResultsCleared);
    EXPECT_EQ(o.sampleCode, QString("E-04-18/12/2012"));
    EXPECT_FALSE(o.resultsWritten);
    // A quantification that is not a number is a failure, not a missing type.
    addSample(2, 1, "2012-12-18", "tres");
    // "tres" fails as a number, which is a runtime error and not a missing type.
    EXPECT_EQ(run(2).shownWarning(), MetricsWarning::RuntimeError);
}

// What one run leaves in the sample record, by the state of the sample table.
class RecordStates : public Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        addSample(1, 1, "2012-12-18", 3);
        addExample(1);
        // Every RecordStates test starts on sample 1 with the worked example lines and the 123
        // placeholders.
        samples = std::make_unique<SampleRecords>(db());
        samples->open();
        ASSERT_TRUE(samples->moveToId(1));
    }
    std::unique_ptr<SampleRecords> samples;
};

TEST_F(RecordStates, EditWithStoring)
{
    samples->edit();
    // The results go only into the record's buffer; the record stays in Edit until the test posts
    // it.
    const CalcMetricsOutcome o = CalcMetricsOnRecord(*samples, true);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(samples->state(), RecordState::Edit); // never posted here
    EXPECT_EQ(stored(1, "R_IMEERA_B"), 123.0);        // nothing reached the file yet
    ASSERT_TRUE(samples->post());
    EXPECT_EQ(stored(1, "CodMuestra"), "E-04-18/12/2012");
    // Only the station's variant is stored: B gets 50.28 while P and ASPT are left NULL.
    EXPECT_EQ(stored(1, "R_IMEERA_B").toDouble(), 50.28);
    EXPECT_TRUE(stored(1, "R_IMEERA_P").isNull());
    EXPECT_TRUE(stored(1, "R_ASPT").isNull());
    EXPECT_EQ(stored(1, "R_Abundancia").toDouble(), 100.0);
    EXPECT_EQ(stored(1, "R_TaxaEPT").toDouble(), 2.0);
    EXPECT_EQ(stored(1, "R_ABI").toDouble(), 27.0);
    EXPECT_NEAR(stored(1, "R_DivShannon_H").toDouble(), 1.27985, 1e-5);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(StoredIndexPicture(db(), stored(1, "R_GraphResult")), "PNG"));
    // The stored picture is a PNG of 294 by 60 pixels.
    EXPECT_EQ(picture.size(), QSize(294, 60));
}

TEST_F(RecordStates, EditWithoutStoring)
{
    samples->edit();
    // Without storing, the code is still written but every result field, the picture included,
    // ends NULL.
    CalcMetricsOnRecord(*samples, false);
    ASSERT_TRUE(samples->post());
    EXPECT_EQ(stored(1, "CodMuestra"), "E-04-18/12/2012");
    for (const QString& f : ResultFieldNames())
        EXPECT_TRUE(stored(1, f).isNull()) << f.toStdString();
    EXPECT_TRUE(stored(1, "R_GraphResult").isNull());
}

TEST_F(RecordStates, BrowseChangesNothing)
{
    // In Browse the outcome is still shown, but nothing is cleared, coded or written, so the
    // record keeps 123 and "viejo".
    const CalcMetricsOutcome o = CalcMetricsOnRecord(*samples, true);
    EXPECT_TRUE(Shown(o).indexClass); // shown all the same
    EXPECT_FALSE(o.numericResultsCleared || o.sampleCode || o.resultsWritten);
    EXPECT_EQ(samples->state(), RecordState::Browse);
    EXPECT_EQ(samples->fieldValue("R_IMEERA_B").toDouble(), 123.0);
    EXPECT_EQ(samples->fieldValue("CodMuestra").toString(), "viejo");
}

TEST_F(RecordStates, InsertChangesNothing)
{
    // A record in Insert state is left untouched too: CodMuestra stays NULL.
    ASSERT_TRUE(samples->insert());
    samples->setFieldValue("ID", 2);
    samples->setFieldValue("IDEstacion", 1);
    samples->setFieldValue("Fecha", QDate(2012, 12, 18));
    samples->setFieldValue("TipoCuantificacion", 3);
    const CalcMetricsOutcome o = CalcMetricsOnRecord(*samples, true);
    EXPECT_FALSE(o.numericResultsCleared || o.sampleCode || o.resultsWritten);
    EXPECT_TRUE(samples->fieldValue("CodMuestra").isNull());
}

TEST_F(RecordStates, StopByRecordCheckClearsOnlyNumbers)
{
    db().exec("UPDATE Tbl_Muestra SET IDEstacion=NULL WHERE ID=1");
    // The open record must be refreshed to see the NULL station written behind it.
    samples->refresh();
    samples->edit();
    const CalcMetricsOutcome o = CalcMetricsOnRecord(*samples, true);
    EXPECT_EQ(o.shownWarning(), MetricsWarning::NoStation);
    ASSERT_TRUE(samples->post());
    for (const QString& f : ResultFieldNames())
        EXPECT_TRUE(stored(1, f).isNull()) << f.toStdString();
    // A record-check stop clears only the numeric fields; the old picture and the old code
    // survive.
    EXPECT_EQ(stored(1, "R_GraphResult").toByteArray(), "old");
    EXPECT_EQ(stored(1, "CodMuestra"), "viejo");
}

TEST_F(RecordStates, StopByLinesClearsEveryResult)
{
    db().exec("UPDATE Tbl_Muestra SET TipoCuantificacion=2 WHERE ID=1");
    // Four lines of 50 make 200 percent, so the lines stop the run: the code is rewritten and the
    // picture is cleared along with the numbers.
    db().exec("UPDATE Tbl_MuestraDat SET Cantidad=50 WHERE IDMuestra=1");
    samples->refresh();
    samples->edit();
    const CalcMetricsOutcome o = CalcMetricsOnRecord(*samples, true);
    EXPECT_EQ(o.shownWarning(), MetricsWarning::PercentNot100);
    ASSERT_TRUE(samples->post());
    EXPECT_EQ(stored(1, "CodMuestra"), "E-04-18/12/2012");
    EXPECT_TRUE(stored(1, "R_GraphResult").isNull());
    EXPECT_TRUE(stored(1, "R_IMEERA_B").isNull());
}

TEST_F(RecordStates, WriterStoresWhatTheRecordWould)
{
    samples->edit();
    CalcMetricsOnRecord(*samples, true);
    ASSERT_TRUE(samples->post());
    QVariantList viaRecord;
    for (const QString& f : ResultFieldNames() + QStringList{"R_GraphResult", "CodMuestra"})
        viaRecord << stored(1, f);

    addSample(2, 1, "2012-12-18", 3);
    addExample(2);
    // The writer stores an outcome by sample ID, without an open record; its 20 result columns
    // must receive the same values the record path posts.
    SampleResultWriter writer(db());
    EXPECT_EQ(writer.resultColumns().size(), 20);
    writer.write(2, run(2, true, true));
    QVariantList viaWriter;
    for (const QString& f : ResultFieldNames() + QStringList{"R_GraphResult", "CodMuestra"})
        viaWriter << stored(2, f);
    EXPECT_EQ(viaWriter, viaRecord);
}

} // namespace
