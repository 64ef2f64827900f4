// hidroval-cli run as a separate program on temporary databases.
#include "metrics/CalcMetrics.h"
#include "store/SampleRecords.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"

#include "tests/support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

namespace {


// A database file with the worked example in a few situations.
class Cli : public ::testing::Test {
protected:
    // Builds the fixture file from the starter database: four taxa, two stations and six samples.
    // Each sample gets four lines, one per taxon, so every sample repeats the worked example's
    // taxa with its own quantities.
    void SetUp() override
    {
        // The file lives in the QTemporaryDir, so it is removed when the fixture is destroyed.
        path = dir.filePath("HIDROVAL.sqlite");
        CreateStarterDatabase(path);
        // Each Database here, and in rowsOf and the tests, is given a fresh UUID, so their names
        // never repeat between openings.
        Database db(QUuid::createUuid().toString());
        db.openFile(path);
        // Columns follow the INSERT order. A is collector, intolerant and EPT (score 10); B is
        // climber and EPT (8); C is fixer and tolerant (5); D is predator and tolerant (4). The
        // scores add up to the ABI of 27 that the metrics test expects.
        const char* taxa[] = {"(900001,'A',1,0,0,0,0,0,0,0,1,1,10)", "(900002,'B',0,0,0,0,0,1,0,0,0,1,8)",
                              "(900003,'C',0,0,1,0,0,0,0,1,0,0,5)", "(900004,'D',0,1,0,0,0,0,0,1,0,0,4)"};
        for (const char* t : taxa)
            db.exec(QString("INSERT INTO Tbl_Taxones (ID, Nombre, EsColector, EsDepredador, EsFijador, EsFiltrador,"
                            " EsRaspador, EsEscalador, EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI)"
                            " VALUES ") + t);
        // Station 1 is coded 'B' and station 2 'P'; the vegetation type chooses which index
        // variant a sample gets.
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1,'E-04','B'), (2,'P-01','P')");
        // sample: station, type, quantities
        struct { int id; QVariant station; QVariant type; double q[4]; } samples[] = {
            {1, 1, 3, {40, 30, 20, 10}},   // worked example, forest
            {2, 2, 3, {40, 30, 20, 10}},   // worked example, paramo
            {3, QVariant(), 3, {1, 1, 1, 1}}, // no station
            {4, 1, 2, {40, 30, 20, 9.8}},  // percentages not 100
            {5, 1, 2, {40, 30, 20, 10}},   // percentages, forest
            {6, 2, 1, {6, 4, 3, 1}},       // class out of range, paramo
        };
        // Line IDs keep counting across samples, so Tbl_MuestraDat gets IDs 1 to 24 with no
        // repeats.
        int line = 0;
        for (const auto& s : samples) {
            // Every sample starts with CodMuestra 'viejo', R_ABI 999 and a one-byte graph, so a
            // test can tell whether the CLI overwrote stored fields. TipoCuantificacion 3, 2 and 1
            // are the individuals, percentage and class types.
            db.exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion, Fecha, TipoCuantificacion, R_ABI, R_GraphResult)"
                    " VALUES (?, 'viejo', ?, '2012-12-18', ?, 999, x'00')",
                    {s.id, s.station, s.type});
            // Line k points at taxon 900001 + k and takes the sample's k-th quantity.
            for (int k = 0; k < 4; ++k)
                db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)",
                        {++line, s.id, 900001 + k, s.q[k]});
        }
    }

    // Flattens every column of every Tbl_Muestra row, in ID order, into one list so two files can
    // be compared field by field. The tests read index 1 as the first sample's CodMuestra, which
    // relies on the table's column order.
    QVariantList rowsOf(const QString& file)
    {
        Database db(QUuid::createUuid().toString());
        db.openFile(file);
        QVariantList all;
        QSqlQuery q = db.exec("SELECT * FROM Tbl_Muestra ORDER BY ID");
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                all << q.value(i);
        return all;
    }

    QTemporaryDir dir;
    QString path;
};

// The metrics command prints one JSON object for one sample and, judging by the checks, stores
// nothing.
TEST_F(Cli, MetricsOfTheWorkedExample)
{
    const CliResult r = RunCli({"metrics", path, "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    EXPECT_EQ(o["sample"].toInt(), 1);
    // The code is the station code joined to the sample date in the Spanish short form.
    EXPECT_EQ(o["code"].toString(), "E-04-18/12/2012");
    EXPECT_EQ(o["variant"].toString(), "B");
    EXPECT_EQ(o["index"].toDouble(), 50.28);
    EXPECT_EQ(o["class"].toString(), "Bueno");
    const QJsonObject m = o["metrics"].toObject();
    // One entry for each of the 16 metric rows.
    EXPECT_EQ(m.size(), 16);
    EXPECT_EQ(m["R_Abundancia"].toDouble(), 100);
    EXPECT_EQ(m["R_Riqueza_S"].toDouble(), 4);
    EXPECT_EQ(m["R_ABI"].toDouble(), 27);
    EXPECT_NEAR(m["R_DivShannon_H"].toDouble(), 1.27985, 1e-5);
    EXPECT_TRUE(o["warnings"].toArray().isEmpty());
    EXPECT_TRUE(o["stopped"].isNull());
    // Nothing stored.
    EXPECT_EQ(rowsOf(path)[1].toString(), "viejo");

    // Sample 5 has the same figures as sample 1, given as percentages. Abundance and Margalef have
    // no value, yet the forest index is unchanged.
    const QJsonObject p = QJsonDocument::fromJson(RunCli({"metrics", path, "5"}).out.toUtf8()).object();
    EXPECT_TRUE(p["metrics"].toObject()["R_Abundancia"].isNull());
    EXPECT_TRUE(p["metrics"].toObject()["R_DivMargalef"].isNull());
    EXPECT_EQ(p["index"].toDouble(), 50.28);

    // Sample 3 has no station, so it stops before a variant is chosen and variant and index are
    // both null.
    const QJsonObject stopped = QJsonDocument::fromJson(RunCli({"metrics", path, "3"}).out.toUtf8()).object();
    EXPECT_EQ(stopped["stopped"].toString(), "Falta indicar el código de la estacion");
    EXPECT_TRUE(stopped["variant"].isNull());
    EXPECT_TRUE(stopped["index"].isNull());

    // Stopped by its lines: the variant is known, the index is not.
    const QJsonObject percent = QJsonDocument::fromJson(RunCli({"metrics", path, "4"}).out.toUtf8()).object();
    EXPECT_EQ(percent["stopped"].toString(), "El porcentaje no suma 100%");
    EXPECT_EQ(percent["variant"].toString(), "B");
    EXPECT_TRUE(percent["index"].isNull());
    EXPECT_TRUE(percent["class"].isNull());
    EXPECT_TRUE(percent["metrics"].toObject()["R_Riqueza_S"].isNull());
}

// The reference file goes through the in-process path (edit, compute with the Spanish locale,
// post) for every sample. recalc on the original file must then leave identical Tbl_Muestra rows.
TEST_F(Cli, RecalcStoresWhatTheButtonStores)
{
    // The reference: every sample through the sample record, edited, computed, posted.
    const QString reference = dir.filePath("reference.sqlite");
    // The copy is taken before either path runs, so both files start from the same rows.
    ASSERT_TRUE(QFile::copy(path, reference));
    {
        Database db(QUuid::createUuid().toString());
        db.openFile(reference);
        SampleRecords samples(db);
        samples.open();
        for (samples.first(); !samples.isEof(); samples.next()) {
            samples.edit();
            CalcMetricsOnRecord(samples, true, QLocale(QLocale::Spanish, QLocale::Spain));
            samples.post();
        }
    }
    const CliResult r = RunCli({"recalc", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Progress goes to stderr and the summary to stdout.
    EXPECT_TRUE(r.err.contains("Recalculando: 6 de 6 muestras")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Muestras: 6\n")) << r.out.toStdString();
    // Samples 1, 2, 5 and 6 are computed; 3 (no station) and 4 (percentages adding to 99.8) are
    // stopped. Sample 6 has a class of 6, so it is computed but carries the range warning.
    EXPECT_TRUE(r.out.contains("Calculadas y guardadas: 4\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Detenidas por un aviso (resultados borrados): 2\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\"Falta indicar el código de la estacion\": 1")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\"El porcentaje no suma 100%\": 1")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("con aviso \"Se detectaron elementos con el rango erróneo\": 1")) << r.out.toStdString();

    const QVariantList stored = rowsOf(path);
    EXPECT_EQ(stored, rowsOf(reference));
    // Six rows with the same column count, so the flat list length must be a multiple of 6.
    EXPECT_EQ(stored.size() % 6, 0);
}

// Samples 1 to 6 can be computed and come before sample 7. Even so, the file must stay unchanged:
// when any sample fails, recalc writes none of them.
TEST_F(Cli, FailureWritesNothing)
{
    // The last sample cannot be computed: its type is not a number.
    {
        Database db(QUuid::createUuid().toString());
        db.openFile(path);
        db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion) VALUES (7, 1, '2012-12-18', 'tres')");
    }
    const QVariantList before = rowsOf(path);
    const CliResult r = RunCli({"recalc", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("la muestra 7 no se pudo calcular")) << r.err.toStdString();
    EXPECT_EQ(rowsOf(path), before);
}

// Usage mistakes exit with 2 and file or data problems with 1. Either way the message goes to
// stderr and stdout stays empty.
TEST_F(Cli, ClearErrors)
{
    const QString missing = dir.filePath("no-such.sqlite");
    const QString text = dir.filePath("notes.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database, just some text that is long enough to have a header of its own\n");
    }
    const QString foreign = dir.filePath("other.sqlite");
    {
        // The file has the schema, and dropping the two views makes it fail the HIDROVAL check by
        // name.
        Database::createFile(foreign); // a database with the schema...
        Database db(QUuid::createUuid().toString());
        db.openFile(foreign);
        db.exec("DROP VIEW Que_Muestra");
        db.exec("DROP VIEW Que_MuestraDAT"); // ...that lost a saved query
    }
    struct { QStringList args; int code; const char* message; } cases[] = {
        {{"recalc", missing}, 1, "No se encuentra el archivo"},
        {{"metrics", missing, "1"}, 1, "No se encuentra el archivo"},
        {{"recalc", text}, 1, "no se puede abrir"},
        {{"recalc", foreign}, 1, "no es una base de datos de HIDROVAL (falta Que_MuestraDAT)"},
        {{"metrics", path, "99"}, 1, "la muestra 99 no existe"},
        {{"metrics", path, "uno"}, 2, "identificador de muestra no válido"},
        {{"metrics", path}, 2, "Uso: hidroval-cli metrics DATABASE SAMPLE_ID"},
        {{"recalc"}, 2, "Uso: hidroval-cli recalc DATABASE"},
        {{"borrar", path}, 2, "orden desconocida"},
        {{}, 2, "Uso: hidroval-cli"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Trying to open a missing path must not leave an empty database behind.
    EXPECT_FALSE(QFile::exists(missing)); // never created
}

} // namespace
