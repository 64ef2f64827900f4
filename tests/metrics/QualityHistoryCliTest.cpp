// hidroval-cli quality and history: the tables they print for a small network (ties
// on a date, samples without an index or without a date, indexes stored under either
// variant, names that hold tabs and line breaks), and the errors they stop with.
#include "tests/support/RunCli.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class QualityHistoryCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        station(1, "PUNA-01", "Río \"Puna\"\tnorte\nalto\\bajo", "B");
        station(2, "YUN-02", "Yungas", "P");
        station(3, "SECO-03", "Seco", "B"); // samples, none with an index
        station(4, "VACIA-04", QVariant(), QVariant()); // no sample at all
        station(5, "DUP", "Uno", "B");
        station(6, "dup", "Otro", "B");
        // PUNA-01: two samples on its last day (the larger ID is the latest), one never
        // computed, one with an index but no date.
        sample(10, 1, "2019-05-15", 63.5, none, 12, 45.5);
        sample(12, 1, "2020-05-15", 90, none, 20, 88);
        sample(11, 1, "2020-05-15", 40, none);
        sample(13, 1, "2021-01-10", none, none);
        sample(14, 1, none, 50, none);
        // YUN-02: a páramo index, then a forest one stored before its vegetation changed,
        // and a páramo one on the same day with a larger ID.
        sample(20, 2, "2018-03-01", none, 30, 7, 21);
        sample(21, 2, "2019-03-01", 70, none, 9, 30);
        sample(23, 2, "2019-03-01", none, 100.25, 15, 60);
        sample(22, 2, "2019-03-01", none, none);
        sample(30, 3, "2019-01-01", none, none);
    }
    void station(int id, const QVariant& code, const QVariant& name, const QVariant& vegetation)
    {
        t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (?, ?, ?, ?)"),
                    {id, code, name, vegetation});
    }
    void sample(int id, int stationId, const QVariant& date, const QVariant& forest, const QVariant& paramo,
                const QVariant& s = QVariant(), const QVariant& abi = QVariant())
    {
        t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, R_IMEERA_B, R_IMEERA_P,"
                                   " R_Riqueza_S, R_ABI) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("M-%1").arg(id), date, stationId, forest, paramo, s, abi});
    }
    static QStringList lines(const QString& out) { return out.split('\n', Qt::SkipEmptyParts); }

    TestDatabase t;
    const QVariant none;
};

const QString QualityHeader =
    "CodigoEstacion\tNombreEstacion\tTipoFormVegetal\tFecha\tCampana\tCodMuestra\tIndice\tValorIndice\tClaseIndice";
const QString HistoryHeader =
    "Fecha\tCampana\tIDMuestra\tCodMuestra\tIndice\tValorIndice\tClaseIndice\tRiqueza_S\tABI";

TEST_F(QualityHistoryCli, QualityListsEveryStationWithItsLatestIndex)
{
    const CliResult r = RunCli({"quality", t.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("hidroval-cli")) << r.err.toStdString();
    EXPECT_EQ(lines(r.out), (QStringList{
                                QualityHeader,
                                "DUP\tUno\tB\t\t\t\t\t\t",
                                "dup\tOtro\tB\t\t\t\t\t\t",
                                "PUNA-01\tRío \"Puna\"\\tnorte\\nalto\\\\bajo\tB\t2020-05-15\t\tM-12\tIMEERA-B\t90\tMuy bueno",
                                "SECO-03\tSeco\tB\t\t\t\t\t\t",
                                "VACIA-04\t\t\t\t\t\t\t\t",
                                "YUN-02\tYungas\tP\t2019-03-01\t\tM-23\tIMEERA-P\t100.25\tMuy bueno",
                            }));
}

TEST_F(QualityHistoryCli, QualityKeepsTheChosenStations)
{
    // Codes compare without regard to letter case; a code naming two stations gives both.
    const CliResult r = RunCli({"quality", t.path(), "--station", "yun-02", "SECO-03", "--station", "dup"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lines(r.out), (QStringList{
                                QualityHeader,
                                "DUP\tUno\tB\t\t\t\t\t\t",
                                "dup\tOtro\tB\t\t\t\t\t\t",
                                "SECO-03\tSeco\tB\t\t\t\t\t\t",
                                "YUN-02\tYungas\tP\t2019-03-01\t\tM-23\tIMEERA-P\t100.25\tMuy bueno",
                            }));
}

TEST_F(QualityHistoryCli, HistoryRunsByDateWithEachPointsOwnVariant)
{
    const struct {
        const char* code;
        QStringList rows;
        const char* leftOut;
    } cases[] = {
        {"PUNA-01",
         {"2019-05-15\t\t10\tM-10\tIMEERA-B\t63.5\tBueno\t12\t45.5", "2020-05-15\t\t11\tM-11\tIMEERA-B\t40\tModerado\t\t",
          "2020-05-15\t\t12\tM-12\tIMEERA-B\t90\tMuy bueno\t20\t88"},
         "3 muestras con índice; fuera de la historia: 1 sin índice, 1 con índice y sin fecha"},
        {"yun-02",
         {"2018-03-01\t\t20\tM-20\tIMEERA-P\t30\tPésimo\t7\t21", "2019-03-01\t\t21\tM-21\tIMEERA-B\t70\tBueno\t9\t30",
          "2019-03-01\t\t23\tM-23\tIMEERA-P\t100.25\tMuy bueno\t15\t60"},
         "3 muestras con índice; fuera de la historia: 1 sin índice, 0 con índice y sin fecha"},
        {"SECO-03", {}, "0 muestras con índice; fuera de la historia: 1 sin índice, 0 con índice y sin fecha"},
        {"VACIA-04", {}, "0 muestras con índice; fuera de la historia: 0 sin índice, 0 con índice y sin fecha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const CliResult r = RunCli({"history", t.path(), "--station", c.code});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(lines(r.out), QStringList{HistoryHeader} + c.rows);
        // The last line: Qt may say something about the session before it.
        EXPECT_EQ(lines(r.err).value(lines(r.err).size() - 1), QString::fromUtf8(c.leftOut));
    }
}

// A campaign narrows both tables to its samples; a sample known by its campaign alone,
// without a date, is never given one: quality takes it before any dated one, history
// names it apart.
TEST_F(QualityHistoryCli, CampaignChoosesTheSamplesAndDatelessOnesAreNamedApart)
{
    t.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Campana='verano 2019' WHERE ID IN (10, 14)"));
    t.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Campana='seca' WHERE ID=23"));

    const CliResult quality = RunCli({"quality", t.path(), "--campaign", "VERANO 2019", "--station", "PUNA-01", "YUN-02"});
    ASSERT_EQ(quality.exitCode, 0) << quality.err.toStdString();
    EXPECT_EQ(lines(quality.out),
              (QStringList{QualityHeader,
                           "PUNA-01\tRío \"Puna\"\\tnorte\\nalto\\\\bajo\tB\t2019-05-15\tverano 2019\tM-10\tIMEERA-B\t63.5\tBueno",
                           "YUN-02\tYungas\tP\t\t\t\t\t\t"}));
    const CliResult all = RunCli({"quality", t.path(), "--station", "YUN-02"});
    EXPECT_EQ(lines(all.out).value(1), "YUN-02\tYungas\tP\t2019-03-01\tseca\tM-23\tIMEERA-P\t100.25\tMuy bueno");

    const CliResult history = RunCli({"history", t.path(), "--station", "PUNA-01", "--campaign", "verano 2019"});
    ASSERT_EQ(history.exitCode, 0) << history.err.toStdString();
    EXPECT_EQ(lines(history.out),
              (QStringList{HistoryHeader, "2019-05-15\tverano 2019\t10\tM-10\tIMEERA-B\t63.5\tBueno\t12\t45.5"}));
    EXPECT_TRUE(history.err.contains(QString::fromUtf8("sin fecha: muestra 14 M-14 (campaña «verano 2019»): IMEERA-B 50")))
        << history.err.toStdString();
    EXPECT_EQ(lines(history.err).value(lines(history.err).size() - 1),
              QString::fromUtf8("1 muestra con índice; fuera de la historia: 0 sin índice, 1 con índice y sin fecha"));
}

TEST_F(QualityHistoryCli, ProblemsAreNamedWithTheirExitCodes)
{
    const QString missing = t.folder() + "/nada.sqlite";
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"quality"}, 2, "falta la base de datos"},
        {{"quality", t.path(), "--station"}, 2, "falta el código de estación"},
        {{"quality", t.path(), "--todo"}, 2, "argumento desconocido"},
        {{"quality", t.path(), "--station", "PUNA-01", "NADA-99"}, 1, "no hay ninguna estación con el código \"NADA-99\""},
        {{"quality", missing}, 1, "no se puede abrir"},
        {{"history", t.path()}, 2, "falta --station"},
        {{"history", t.path(), "--station", "PUNA-01", "--campaign"}, 2, "falta el nombre de la campaña"},
        {{"quality", t.path(), "--campaign", "a", "--campaign", "b"}, 2, "una sola vez"},
        {{"history", t.path(), "--station", "PUNA-01", "YUN-02"}, 2, "un solo código"},
        {{"history", t.path(), "--station", "NADA-99"}, 1, "no hay ninguna estación con el código \"NADA-99\""},
        {{"history", t.path(), "--station", "DUP"}, 1, "corresponde a varias estaciones (ID 5, 6)"},
        {{"history", missing, "--station", "PUNA-01"}, 1, "no se puede abrir"},
        // A code is a value, never part of the statement.
        {{"history", t.path(), "--station", "x' OR '1'='1"}, 1, "no hay ninguna estación"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

} // namespace
