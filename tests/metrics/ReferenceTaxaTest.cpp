// Reference taxa whose score or flags cannot be trusted: named when the database is
// checked, and no sample holding one is computed (window-free computation, batch
// recalculation and hidroval-cli), while a score absent by design stays valid.
#include "metrics/BatchRecalc.h"
#include "metrics/CalcMetrics.h"
#include "metrics/ReferenceTaxa.h"
#include "tests/support/RunCli.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// Taxa of the starter database used below: Baetidae (score 4, no tolerance flag),
// Leptophlebiidae (10, intolerant), Caenidae (no score by design), Otros (catch-all,
// score 0).
constexpr qint64 Baetidae = 1101;
constexpr qint64 Leptophlebiidae = 1102;
constexpr qint64 Caenidae = 1151;
constexpr qint64 Otros = 9999;

struct TaxonCase {
    const char* what;
    qint64 taxon;
    const char* set; // assignment for UPDATE Tbl_Taxones SET ... WHERE ID = taxon
    bool faulty;
};

class TaxonData : public testing::TestWithParam<TaxonCase> {};

TEST_P(TaxonData, IsFaultyOnlyWhenItCannotBeTrusted)
{
    const TaxonCase& c = GetParam();
    SCOPED_TRACE(c.what);
    TestDatabase t;
    ASSERT_TRUE(CheckReferenceTaxa(t.db()).ok()) << CheckReferenceTaxa(t.db()).lines().join("\n").toStdString();
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Taxones (ID, NomTot, IMEERA_ABI) VALUES (900001, 'Propio', NULL)"));
    t.db().exec(QStringLiteral("UPDATE Tbl_Taxones SET %1 WHERE ID = %2").arg(QLatin1String(c.set)).arg(c.taxon));
    const ReferenceTaxaCheck check = CheckReferenceTaxa(t.db());
    if (!c.faulty) {
        EXPECT_TRUE(check.ok()) << check.lines().join("\n").toStdString();
        return;
    }
    ASSERT_EQ(check.faults.size(), 1u);
    EXPECT_EQ(check.faults[0].id, c.taxon);
    EXPECT_TRUE(check.ids.contains(c.taxon));
    EXPECT_FALSE(check.faults[0].reason.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaxonData,
    testing::Values(TaxonCase{"score lost", Baetidae, "IMEERA_ABI = NULL", true},
                    TaxonCase{"score zeroed", Baetidae, "IMEERA_ABI = 0", true},
                    TaxonCase{"infinite score", Baetidae, "IMEERA_ABI = 1e999", true},
                    TaxonCase{"minus infinite score", Baetidae, "IMEERA_ABI = -1e999", true},
                    TaxonCase{"huge score", Baetidae, "IMEERA_ABI = 1e308", true},
                    TaxonCase{"negative score", Baetidae, "IMEERA_ABI = -3", true},
                    TaxonCase{"score above 10", Baetidae, "IMEERA_ABI = 11", true},
                    TaxonCase{"score below 1", Baetidae, "IMEERA_ABI = 0.5", true},
                    TaxonCase{"score as a word", Baetidae, "IMEERA_ABI = 'cuatro'", true},
                    TaxonCase{"flag 2", Baetidae, "EsEPT = 2", true},
                    TaxonCase{"flag as a word", Leptophlebiidae, "EsIntolerant = 'sí'", true},
                    TaxonCase{"own taxon without score but tolerant", 900001, "EsTolerant = 1", true},
                    // Sound: a changed score within the scale, scores absent by design.
                    TaxonCase{"another score on the scale", Baetidae, "IMEERA_ABI = 7", false},
                    TaxonCase{"the top of the scale", Baetidae, "IMEERA_ABI = 10.0", false},
                    TaxonCase{"unscored by design", Caenidae, "IMEERA_ABI = NULL", false},
                    TaxonCase{"unscored taxon given a score", Caenidae, "IMEERA_ABI = 5", false},
                    TaxonCase{"catch-all without a score", Otros, "IMEERA_ABI = NULL", false},
                    TaxonCase{"own taxon without score", 900001, "EsColector = 1", false}));

// A forest station and one sample of two lines of each taxon given, 10 individuals each.
qint64 AddSample(Database& db, qint64 id, const QList<qint64>& taxa)
{
    db.exec(QStringLiteral("INSERT OR IGNORE INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E-1', 'B')"));
    db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion, R_ABI) "
                           "VALUES (?, 1, '2020-05-01', 3, 999)"),
            {id});
    for (qint64 taxon : taxa)
        db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (IDMuestra, IDTaxon, Cantidad) VALUES (?, ?, 10)"), {id, taxon});
    return id;
}

CalcMetricsOutcome Compute(Database& db, qint64 id)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, IDEstacion, Fecha, TipoCuantificacion FROM Tbl_Muestra WHERE ID = ?"),
                          {id});
    EXPECT_TRUE(q.next());
    return CalcMetrics(db, {q.value(0), q.value(1), q.value(2), q.value(3), QVariant()}, {});
}

class FaultyScore : public testing::TestWithParam<const char*> {};

// Whatever the damage (a lost, an infinite or a huge score), the sample that holds the
// taxon is not computed and says why; one without it is computed as always.
TEST_P(FaultyScore, StopsTheSamplesThatHoldTheTaxon)
{
    TestDatabase t;
    AddSample(t.db(), 1, {Baetidae, Leptophlebiidae});
    AddSample(t.db(), 2, {Leptophlebiidae, Caenidae});
    EXPECT_EQ(Compute(t.db(), 1).metrics->values[RowABI], 14);
    t.db().exec(QStringLiteral("UPDATE Tbl_Taxones SET IMEERA_ABI = %1 WHERE ID = %2").arg(GetParam()).arg(Baetidae));

    const CalcMetricsOutcome held = Compute(t.db(), 1);
    EXPECT_EQ(held.result, 1);
    EXPECT_TRUE(held.stopped());
    EXPECT_EQ(held.shownWarning(), MetricsWarning::FaultyTaxa);
    EXPECT_EQ(held.faultyTaxa, std::vector<qint64>{Baetidae});
    EXPECT_FALSE(held.metrics.has_value());
    EXPECT_FALSE(held.indexReached());

    // Caenidae has no score by design: it counts as 0, as always.
    const CalcMetricsOutcome clean = Compute(t.db(), 2);
    EXPECT_FALSE(clean.stopped()) << clean.shownWarningText().toStdString();
    ASSERT_TRUE(clean.metrics.has_value());
    EXPECT_EQ(clean.metrics->values[RowABI], 10);
}

INSTANTIATE_TEST_SUITE_P(Damage, FaultyScore, testing::Values("NULL", "1e999", "1e308"));

TEST(FaultyTaxa, RecalculationLeavesTheirSamplesUncomputedAndSaysWhich)
{
    TestDatabase t;
    AddSample(t.db(), 1, {Baetidae, Leptophlebiidae});
    AddSample(t.db(), 2, {Leptophlebiidae});
    AddSample(t.db(), 3, {Baetidae});
    t.db().exec(QStringLiteral("UPDATE Tbl_Taxones SET IMEERA_ABI = NULL WHERE ID = ?"), {Baetidae});
    EXPECT_EQ(SamplesUsingTaxa(t.db(), {Baetidae}), (std::vector<qint64>{1, 3}));

    const RecalcSummary s = RecalcAllSamples(t.db());
    EXPECT_EQ(s.computed, 1);
    EXPECT_EQ(s.faultyTaxaSamples, (std::vector<qint64>{1, 3}));
    EXPECT_EQ(s.stoppedBy.value(WarningText(MetricsWarning::FaultyTaxa)), 2);
    // No value that looks sound is left for them: ABI 10 (of 14) is never stored.
    QSqlQuery q = t.db().exec(QStringLiteral("SELECT ID, R_ABI, R_IMEERA_B FROM Tbl_Muestra ORDER BY ID"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(2).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toDouble(), 10);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(1).isNull());
}

TEST(FaultyTaxa, CliNamesThemOnStandardErrorAndFailsWhenSamplesWereLeftOut)
{
    TestDatabase t;
    AddSample(t.db(), 1, {Baetidae, Leptophlebiidae});
    AddSample(t.db(), 2, {Leptophlebiidae});
    t.db().exec(QStringLiteral("UPDATE Tbl_Taxones SET IMEERA_ABI = 1e999 WHERE ID = ?"), {Baetidae});
    const QString named = QStringLiteral("1101 «Ephemeroptera: Baetidae»: la puntuación ABI inf no está entre 1 y 10");

    const CliResult recalc = RunCli({"recalc", t.path()});
    EXPECT_EQ(recalc.exitCode, 1);
    EXPECT_TRUE(recalc.err.contains(named)) << recalc.err.toStdString();
    EXPECT_TRUE(recalc.err.contains(
        "Muestras sin calcular por tener taxones con datos de referencia erróneos (resultados borrados): 1\n"))
        << recalc.err.toStdString();
    EXPECT_TRUE(recalc.out.contains("Calculadas y guardadas: 1\n")) << recalc.out.toStdString();

    const CliResult held = RunCli({"metrics", t.path(), "1"});
    EXPECT_EQ(held.exitCode, 1);
    EXPECT_TRUE(held.err.contains(named)) << held.err.toStdString();
    EXPECT_TRUE(held.err.contains("La muestra 1 no se ha calculado")) << held.err.toStdString();
    EXPECT_TRUE(held.out.contains("\"index\": null")) << held.out.toStdString();

    // A sample without the taxon is computed; the taxon is still named.
    const CliResult clean = RunCli({"metrics", t.path(), "2"});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    EXPECT_TRUE(clean.err.contains(named)) << clean.err.toStdString();
    EXPECT_TRUE(clean.out.contains("\"R_ABI\": 10")) << clean.out.toStdString();

    // Sound reference data: nothing on standard error but the progress.
    t.db().exec(QStringLiteral("UPDATE Tbl_Taxones SET IMEERA_ABI = 4 WHERE ID = ?"), {Baetidae});
    const CliResult sound = RunCli({"recalc", t.path()});
    EXPECT_EQ(sound.exitCode, 0) << sound.err.toStdString();
    EXPECT_FALSE(sound.err.contains("erróneos")) << sound.err.toStdString();
}

} // namespace
