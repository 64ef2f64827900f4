// hidroval-cli paste run as a separate program. The field data come from rivers of
// north-western Argentina (Gabriel Federico Rodríguez; published by Carlos María
// Flores and Gabriel Federico Rodríguez, CC BY 4.0; see data/real/README.md), laid
// out with one column per sample as a spreadsheet user would copy them.
#include "import/ClipboardImport.h"
#include "import/ImportPlan.h"
#include "store/CsvReader.h"
#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"

#include "tests/support/FieldPaste.h"
#include "tests/support/RunCli.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace {


// text is the whole paste in the wide tab-separated layout. codes holds one station code per
// sample column, in column order.
struct FieldSamples {
    QString text;
    QStringList codes;
};

// This pivots the long CSV, one row per region, season, site, taxon and abundance, into one column
// per sample and one row per taxon.
FieldSamples FieldSamplesAsMultiSampleText()
{
    QFile file(qEnvironmentVariable("HIDROVAL_SOURCE_DIR") + "/data/real/field_samples_nw_argentina.csv");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()));
    // The first row is the CSV header and is not data.
    rows.removeFirst();
    QStringList samples, names;
    QMap<QString, QMap<QString, QString>> quantities; // name -> sample -> quantity
    for (const QStringList& r : rows) {
        // Rows with fewer than five fields are skipped, because r[0] to r[4] are indexed below.
        if (r.size() < 5)
            continue;
        // A sample is a region, season and site together, so one site sampled in two seasons
        // yields two sample columns. samples and names keep their first-seen order.
        const QString key = r[0] + '|' + r[1] + '|' + r[2];
        if (!samples.contains(key))
            samples << key;
        if (!names.contains(r[3]))
            names << r[3];
        // If a taxon appears twice for one sample, the later quantity overwrites the earlier one.
        quantities[r[3]][key] = r[4];
    }
    FieldSamples out;
    QStringList vegetation, dates;
    for (const QString& key : samples) {
        const QStringList p = key.split('|');
        const bool puna = p[0].startsWith("Puna");
        // The code takes the second space-separated word of the site, so "Sitio 1" in a Puna
        // region gives "PUNA-1". The same code recurs across seasons, which is why stations are
        // counted as distinct codes.
        out.codes << (puna ? "PUNA-" : "CHACO-") + p[2].section(' ', 1);
        vegetation << (puna ? "P" : "B");
        // Every sample gets an empty date.
        dates << "";
    }
    // Three heading rows come first (station codes, vegetation type, date), each ended with CR LF.
    out.text = "Estación\t" + out.codes.join('\t') + "\r\nTipo\t" + vegetation.join('\t') + "\r\nFecha\t"
        + dates.join('\t') + "\r\n";
    for (const QString& name : names) {
        QStringList cells{name};
        for (const QString& key : samples)
            cells << quantities[name].value(key);
        out.text += cells.join('\t') + "\r\n";
    }
    return out;
}

class CliPaste : public ::testing::Test {
protected:
    // Each test starts from a starter database holding one station (ID 1, code E1, type B) and one
    // sample (ID 1) of quantification type 3. Counts below add 1 for these, or exclude them with
    // ID > 1.
    void SetUp() override
    {
        path = dir.filePath("HIDROVAL.sqlite");
        CreateStarterDatabase(path);
        auto db = open();
        db->exec("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E1', 'B')");
        db->exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion) VALUES (1, 1, '2024-01-01', 3)");
    }
    std::unique_ptr<Database> open()
    {
        // Each connection gets a new random name, so several can be open at once in one test.
        auto db = std::make_unique<Database>(QUuid::createUuid().toString());
        db->openFile(path);
        return db;
    }
    // A fresh connection is opened for each query, so it reads what the separate CLI process
    // wrote.
    int count(const QString& sql) { return QueryFirstValue(*open(), sql).toInt(); }
    // The text is written as UTF-8. Reusing a name overwrites that file.
    QString write(const QString& name, const QString& text)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return f.fileName();
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

namespace {

// The lines of sample 1 are listed as taxon:quantity, ordered by taxon id and joined by commas,
// for example "1101:4.0,1201:2.0".
QString linesOfSample1(Database& db)
{
    return QueryFirstValue(db, "SELECT group_concat(IDTaxon || ':' || Cantidad) FROM"
                               " (SELECT * FROM Tbl_MuestraDat WHERE IDMuestra=1 ORDER BY IDTaxon)");
}

} // namespace

TEST_F(CliPaste, RealFieldSamplesCreateTheirStationsSamplesAndLines)
{
    const FieldSamples field = FieldSamplesAsMultiSampleText();
    ASSERT_EQ(field.codes.size(), 43);
    // The plan the same analysis makes, read before anything is written.
    int plannedLines = 0;
    {
        auto db = open();
        ImportSession session(*db, field.text, {{"NOMBRE TAXÓN", 220}, {"CANT", 60}});
        plannedLines = BuildImportPlan(*session.analyse(false), *db, QLocale(QLocale::Spanish, QLocale::Spain)).lineCount();
    }
    // RunCli starts hidroval-cli as its own process and returns its exit code, stdout and stderr.
    const CliResult r = RunCli({"paste", path, write("campo.txt", field.text)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Multimuestra: 43 muestras\n"));
    EXPECT_TRUE(r.out.contains("Nombres sin resolver: 0\n"));
    EXPECT_FALSE(r.out.contains("ERROR("));
    // Stations are counted as distinct codes because one site appears in several seasons.
    const int sites = int(QSet<QString>(field.codes.begin(), field.codes.end()).size());
    EXPECT_TRUE(r.out.contains(QString("Estaciones creadas: %1\n").arg(sites)));
    EXPECT_TRUE(r.out.contains("Muestras creadas: 43\n"));
    EXPECT_TRUE(r.out.contains(QString("Líneas añadidas: %1\n").arg(plannedLines)));

    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), sites + 1);
    // Every created station has the vegetation type that matches its code prefix.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones WHERE Codigo LIKE 'PUNA-%' AND TipoFormVegetal='P'"
                    " OR Codigo LIKE 'CHACO-%' AND TipoFormVegetal='B'"),
              sites);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE ID > 1 AND TipoCuantificacion = 3"), 43);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), plannedLines);
    // Every created sample has its results stored, its richness that of its lines.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra m WHERE ID > 1 AND R_Riqueza_S ="
                    " (SELECT count(*) FROM Tbl_MuestraDat d WHERE d.IDMuestra = m.ID)"),
              43);
    // Created samples have their index results stored under either the P or the B column.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE ID > 1 AND (R_IMEERA_P IS NOT NULL OR R_IMEERA_B IS NOT NULL)"), 43);
}

TEST_F(CliPaste, SingleSampleTextGoesIntoTheGivenSample)
{
    // Saved with line feeds alone and a title row.
    const QString file = write("lista.txt", "Taxón\tCantidad\nBaetidae\t4,5\nPerlidae\t2\nBaetidae\t1\n");
    CliResult r = RunCli({"paste", path, file, "--titles"});
    // A single-sample list without --sample is a usage error (exit 2), and nothing is written.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("--sample")) << r.err.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 0);

    r = RunCli({"paste", path, file, "--titles", "--sample", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1\tOK [1101]\tEphemeroptera: Baetidae\tBaetidae\n")) << r.out.toStdString();
    // Sample 1 counts individuals: the two Baetidae rows add up, and say so.
    EXPECT_TRUE(r.out.contains("Filas combinadas: 1\nBaetidae + Baetidae → Baetidae: 5,5\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Líneas añadidas: 2\n"));
    EXPECT_EQ(QueryFirstValue(*open(), "SELECT group_concat(IDTaxon || ':' || Cantidad) FROM"
                                       " (SELECT * FROM Tbl_MuestraDat WHERE IDMuestra=1 ORDER BY IDTaxon)"),
              "1101:5.5,1201:2.0");
    // TextoOriginal keeps the merged source names joined by " + ".
    EXPECT_EQ(QueryFirstValue(*open(), "SELECT group_concat(TextoOriginal, '|') FROM"
                                       " (SELECT * FROM Tbl_MuestraDat WHERE IDMuestra=1 ORDER BY IDTaxon)"),
              "Baetidae + Baetidae|Perlidae");

    // The same list again: the sample holds both taxa; their lines stay as they are.
    r = RunCli({"paste", path, file, "--titles", "--sample", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Taxones que ya están en la muestra: 2\n"
                               "Baetidae ya está en la muestra (5,5): se mantiene; no se pega 5,5\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Líneas añadidas: 0\n"));
    EXPECT_EQ(linesOfSample1(*open()), "1101:5.5,1201:2.0");
    // Richness is recomputed after the paste and stays 2.
    EXPECT_EQ(count("SELECT R_Riqueza_S FROM Tbl_Muestra WHERE ID=1"), 2) << "the sample's stored results follow";
}

TEST_F(CliPaste, AFileWithoutAFinalLineBreakKeepsItsLastLine)
{
    // The last line lacks a line end, under both LF and CR LF endings.
    for (const QString& text : {QString("Baetidae\t4\nPerlidae\t2"), QString("Baetidae\t4\r\nPerlidae\t2")}) {
        SCOPED_TRACE(text.toStdString());
        // The lines are cleared each round so the second ending starts from an empty sample.
        open()->exec("DELETE FROM Tbl_MuestraDat");
        const CliResult r = RunCli({"paste", path, write("lista.txt", text), "--sample", "1"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(QueryFirstValue(*open(), "SELECT group_concat(IDTaxon || ':' || Cantidad) FROM"
                                           " (SELECT * FROM Tbl_MuestraDat WHERE IDMuestra=1 ORDER BY IDTaxon)"),
                  "1101:4.0,1201:2.0");
    }
}

TEST_F(CliPaste, StrictWritesNothingWhenANameStaysUnresolved)
{
    // Two sample columns, X1 and X2. Noexistidae names no known taxon.
    const QString file = write("dudas.txt", "E\tX1\tX2\r\nT\tB\tP\r\nF\t\t\r\nBaetidae\t1\t2\r\nNoexistidae\t3\t4\r\n");
    const CliResult r = RunCli({"paste", path, file, "--strict"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("ERROR(INEX.)\t\tNoexistidae\n")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("no se ha escrito nada")) << r.err.toStdString();
    // Under --strict even the new stations are not written.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 1);

    // Without --strict the unresolved row is skipped and the rest is written.
    EXPECT_EQ(RunCli({"paste", path, file}).exitCode, 0);
    // Only Baetidae is written, once per sample: 2 lines.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 2);
}

TEST_F(CliPaste, ClearErrors)
{
    const QString file = write("vale.txt", "Baetidae\t1\r\n");
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{"paste", path, dir.filePath("no-such.txt"), "--sample", "1"}, 1, "No se encuentra el archivo"},
        {{"paste", dir.filePath("no-such.sqlite"), file, "--sample", "1"}, 1, "No se encuentra el archivo"},
        {{"paste", path, file, "--sample", "99"}, 1, "la muestra 99 no existe"},
        {{"paste", path, file, "--sample"}, 2, "--sample"},
        {{"paste", path}, 2, "Uso: hidroval-cli paste DATABASE FILE"},
        {{"paste", path, write("vacio.txt", ""), "--sample", "1"}, 1, "Datos del portapapeles no válidos"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // None of the cases wrote a line.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 0);
}

TEST_F(CliPaste, SampleFilesThatAreNotOneSampleAreRefusedAndNothingIsWritten)
{
    struct Case {
        const char* what;
        QString text;
        int exitCode;
        QString message;
    } cases[] = {
        {"another sample's table", "Estación\tE1\tE2\r\nTipo\tB\tP\r\nFecha\t\t\r\nBaetidae\t1\t2\r\n", 1,
         "formato multimuestra"},
        {"random text with three cells", "x7#\tqq\tzz\r\nfoo\r\n", 1, "formato multimuestra"},
        {"an id cut to 32 bits would be sample 22", "Baetidae\t4\r\n", 2, "fuera del intervalo admitido"},
        {"a negative id", "Baetidae\t4\r\n", 2, "fuera del intervalo admitido"},
    };
    // The ids run in parallel with cases. Sample 22 is inserted so that 4294967318 minus 2^32,
    // which is 22, would land on a real sample. The range check must refuse the id instead, with
    // exit 2.
    const QStringList ids = {"1", "1", "4294967318", "-1"};
    open()->exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion) VALUES (22, 1, '2024-01-01', 3)");
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        const CliResult r = RunCli({"paste", path, write("muestra.txt", c.text), "--sample", ids[i]});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE(r.err.contains(c.message)) << c.what << ": " << r.err.toStdString();
    }
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 0);
    // The starter sample plus sample 22 make 2; nothing more was created.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 1);
}

TEST_F(CliPaste, EmptyColumnsAndStrayLineFeedsKeepASampleListOneSample)
{
    // Trailing tabs, a line of tabs, and one line feed alone inside a CR LF file.
    const CliResult r = RunCli(
        {"paste", path, write("lista.txt", "Baetidae\t4\t\t\t\r\n\t\t\t\t\t\t\r\nPerlidae\t2\nElmidae\t3\r\n"), "--sample", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Muestra simple\n")) << r.out.toStdString();
    // 1706 is Elmidae. Station count 1 shows no multi-sample paste was made.
    EXPECT_EQ(linesOfSample1(*open()), "1101:4.0,1201:2.0,1706:3.0");
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 1);
}

TEST_F(CliPaste, FilesAreReadInTheirEncodingOrRefused)
{
    const QString list = QStringLiteral("Baetidae\t4\r\nPerlidae\t2\r\n");
    auto writeBytes = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    // UTF-16 is built by hand, little- and big-endian with their marks, by splitting each QChar
    // into low and high bytes. This is exact only because every character of list fits in one code
    // unit.
    QByteArray le("\xFF\xFE"), be("\xFE\xFF"), bare;
    for (QChar ch : list) {
        le.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
        be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
    }
    // bare is the little-endian text without its mark.
    bare = le.mid(2);
    for (const QByteArray& bytes : {le, be}) {
        open()->exec("DELETE FROM Tbl_MuestraDat");
        const CliResult r = RunCli({"paste", path, writeBytes("utf16.txt", bytes), "--sample", "1"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("Nombres sin resolver: 0\n")) << r.out.toStdString();
        EXPECT_EQ(linesOfSample1(*open()), "1101:4.0,1201:2.0");
    }
    open()->exec("DELETE FROM Tbl_MuestraDat");
    struct Case {
        QString file;
        QString message;
    } refused[] = {
        {writeBytes("sin-marca.txt", bare), "contiene caracteres nulos"},
        {writeBytes("latin1.txt", "Baetidae\t4\r\nEphemer\xE9ptera\t2\r\n"), "no es texto en UTF-8"},
        {"/dev/zero", "El texto ocupa más de 16 MB"},
        {writeBytes("ancho.txt", "Baetidae" + QByteArray("\t1").repeated(2001) + "\r\n"), "Una línea tiene 2001 columnas"},
    };
    for (const Case& c : refused) {
        const CliResult r = RunCli({"paste", path, c.file, "--sample", "1"});
        EXPECT_EQ(r.exitCode, 1) << c.file.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 0);
}

TEST_F(CliPaste, ValuesNotTakenAsTheyReadAreReportedAndStrictRefusesThem)
{
    // Two samples, with an impossible date, a type that is neither P nor B, a negative value, an
    // overflowing value and NaN.
    const QString file = write("valores.txt", "Estación\tE1\tE2\r\nTipo\tB\tX\r\nFecha\t31/02/2023\t1/3/2023\r\n"
                                              "Baetidae\t-5\t1e308\r\nPerlidae\tNaN\t2\r\n");
    CliResult r = RunCli({"paste", path, file, "--strict"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("Valores no válidos: 5\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("fila 3, muestra 1: fecha «31/02/2023» no válida")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("fila 2, muestra 2: tipo de vegetación «X» no es P ni B")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("fila 4, muestra 1: cantidad «-5» es negativa")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("5 valores no válidos (--strict)")) << r.err.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 1);

    // Without --strict the rest is written, and no result is infinite.
    r = RunCli({"paste", path, file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Without --strict, only one pasted quantity is written as a line.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE abs(R_Abundancia) > 1e300"), 0);
}

TEST_F(CliPaste, SingleSampleLinesAndResultsAreWrittenTogetherOrNotAtAll)
{
    // Storing the results fails after the lines were added (here a trigger; in the
    // field a concurrent writer or a damaged table).
    open()->exec("CREATE TRIGGER no_results BEFORE UPDATE OF R_Riqueza_S ON Tbl_Muestra"
                 " BEGIN SELECT RAISE(ABORT, 'resultados bloqueados'); END");
    const CliResult r = RunCli({"paste", path, write("lista.txt", "Baetidae\t4\r\nPerlidae\t2\r\n"), "--sample", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("resultados bloqueados")) << r.err.toStdString();
    // No lines remain, so adding the lines and storing the results are one unit that rolls back
    // together.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 0);
}

TEST_F(CliPaste, SamplesThatExistWithTheirStationAndDateNeedAChoice)
{
    // E1 has sample 1 on 1 January 2024; E9 is new.
    const QString file = write("dos.txt", "Estación\tE1\tE9\r\nTipo\tB\tP\r\nFecha\t1/1/2024\t1/1/2024\r\nBaetidae\t3\t2\r\n");
    CliResult r = RunCli({"paste", path, file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("Muestreos que ya existen con la misma estación y fecha: 1\n"
                               "muestra 1: ya existe con la misma estación y fecha: ID 1 (se omite)\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("--duplicates skip")) << r.err.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 1) << "nothing written, not even the new station";

    // With skip, only E9's sample is created (ID 2).
    r = RunCli({"paste", path, file, "--duplicates", "skip"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Muestras creadas: 1\nMuestras omitidas (ya existían): 1\n")) << r.out.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 2);

    // Pasted a second time, every sample exists.
    r = RunCli({"paste", path, file, "--duplicates", "skip"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Muestras creadas: 0\nMuestras omitidas (ya existían): 2\n")) << r.out.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 2);

    // With create, both samples are made again: 2 + 2 = 4.
    r = RunCli({"paste", path, file, "--duplicates", "create"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("(se crea de nuevo)")) << r.out.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 4);

    // Any value other than skip or create is a usage error.
    r = RunCli({"paste", path, file, "--duplicates", "todos"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("skip o create")) << r.err.toStdString();
}

TEST_F(CliPaste, DatesAreListedWhenEmptyAndReadMonthFirstWhenTheyCanOnlyBeSo)
{
    const QString file = write("fechas.txt", "Estación\tX1\tX2\tX3\r\nTipo\tP\tP\tP\r\nFecha\t04/15/23\t\t05/02/23\r\n"
                                             "Baetidae\t1\t2\t3\r\n");
    // 04/15/23 has a month field of 15, so it can only be read month-first. X2's date is empty.
    CliResult r = RunCli({"paste", path, file, "--strict"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("Valores no válidos: 1\nfila 3, muestra 2: fecha vacía: la muestra toma la fecha del día\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Fechas leídas como mes/día/año: 04/15/23 → 15/04/2023\n")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("1 valores no válidos (--strict)")) << r.err.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 1);

    r = RunCli({"paste", path, file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // X1 and X3 become IDs 2 and 4. X2, the sample with the empty date, takes ID 3 and is left
    // out.
    EXPECT_EQ(QueryFirstValue(*open(), "SELECT group_concat(substr(Fecha, 1, 10)) FROM"
                                       " (SELECT Fecha FROM Tbl_Muestra WHERE ID IN (2, 4) ORDER BY ID)"),
              "2023-04-15,2023-05-02");
}

TEST_F(CliPaste, TablesOfAnotherLayoutAreRecognisedAndNothingIsWritten)
{
    const QString field = qEnvironmentVariable("HIDROVAL_SOURCE_DIR") + "/data/real/field_samples_nw_argentina.csv";
    struct Case {
        const char* what;
        QString file;
        QString message;
    } cases[] = {
        {"the field records, one row per site, season, taxon and abundance", field, "es una tabla larga"},
        {"the same as tab-separated text",
         write("larga.txt", "region\testacion\tsitio\ttaxon\tabundancia\nPuna\totoño\tSitio 1\tBaetidae\t16\n"
                            "Puna\totoño\tSitio 1\tElmidae\t2\nPuna\totoño\tSitio 2\tBaetidae\t9\n"
                            "Puna\tverano\tSitio 2\tPerlidae\t5\n"),
         "es una tabla larga"},
        {"a wide table saved as CSV", write("ancha.csv", "Estación,E1,E2\nTipo,B,P\nFecha,1/1/2024,2/1/2024\nBaetidae,3,4\n"),
         "separado por comas"},
        {"a list saved as CSV with a decimal comma", write("lista.csv", "Baetidae;2,5\nPerlidae;3\nElmidae;1,5\n"),
         "separado por punto y coma"},
    };
    // Each layout is refused naming what it looks like and stating that tab-separated text is
    // expected. No taxon name is reported as unresolved.
    for (const Case& c : cases) {
        const CliResult r = RunCli({"paste", path, c.file, "--sample", "1"});
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_TRUE(r.err.contains(c.message)) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Se espera texto separado por tabuladores")) << c.what;
        EXPECT_FALSE(r.out.contains("ERROR(INEX.)")) << c.what;
    }
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 1);
}

// A text of nothing but blanks, tabs and line breaks says it holds no data, whatever
// its line ends; nothing is written.
TEST_F(CliPaste, ATextWithoutDataSaysSo)
{
    // The texts include an empty one and one without any line end. Each must fail as holding no
    // data, not as lacking a line end.
    const char* texts[] = {"", "\t\t\n\t\n\n", "\r\n\r\n", "\t \t\r\n", "\t\t"};
    for (const char* text : texts) {
        SCOPED_TRACE(QString(text).toHtmlEscaped().toStdString());
        const CliResult r = RunCli({"paste", path, write("blank.txt", text), "--sample", "1"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("Datos del portapapeles no válidos: el texto no contiene datos")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("ninguna línea termina")) << r.err.toStdString();
    }
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 0);
}

// Pasted values repeated on the output (the rows with their names, new stations,
// invalid values) are cut to a readable length: a name of megabytes is not echoed
// whole.
TEST_F(CliPaste, LongPastedValuesAreCutWhenRepeated)
{
    // The name is 4 MiB long. A repeated value shows 80 characters followed by an ellipsis.
    const QString huge = QString(4 * 1024 * 1024, QLatin1Char('x'));
    const QString shown = QString(80, QLatin1Char('x')) + QStringLiteral("…");
    const CliResult single = RunCli({"paste", path, write("name.txt", huge + "\t1\r\nBaetidae\t" + huge + "\r\n"),
                                     "--sample", "1"});
    EXPECT_LT(single.out.size() + single.err.size(), 4000) << single.out.left(300).toStdString();
    EXPECT_TRUE(single.out.contains("\t" + shown + "\n")) << single.out.left(300).toStdString();
    EXPECT_TRUE(single.out.contains("cantidad «" + shown + "»")) << single.out.left(600).toStdString();

    // The long value is a station code and a date here, both echoed in the report.
    const CliResult multi = RunCli({"paste", path, write("code.txt", "Cod\tA\t" + huge + "\r\nTipo\tP\tP\r\nFecha\t" + huge
                                                                         + "\t2024-01-01\r\nBaetidae\t3\t4\r\n")});
    EXPECT_LT(multi.out.size() + multi.err.size(), 4000) << multi.out.left(300).toStdString();
    EXPECT_TRUE(multi.out.contains("fecha «" + shown + "»")) << multi.out.left(600).toStdString();
}

// The real field samples with their seasons as campaigns and no invented date: each
// sample is stored without a date, known by station and campaign, coded with the
// campaign, computed; pasted again, every one is found by station and campaign. A
// database made before the campaigns gets the column when the paste opens it.
TEST_F(CliPaste, RealFieldSamplesByCampaignHaveNoDateAndAreFoundAgainByIt)
{
    // The first pass uses the current schema. The second clears the rows the first pass created
    // and drops the Campana index and column, so the paste must add the column back.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "database without campaigns" : "current database");
        if (earlier) {
            auto db = open();
            db->exec("DELETE FROM Tbl_MuestraDat");
            db->exec("DELETE FROM Tbl_Muestra WHERE ID > 1");
            db->exec("DELETE FROM Tbl_Estaciones WHERE ID > 1");
            db->exec("DROP INDEX IX_Muestra_Campana");
            db->exec("ALTER TABLE Tbl_Muestra DROP COLUMN Campana");
        }
        // This is the field paste with a campaign row, from the test support helpers.
        const QString file = write("campanas.txt", FieldSamplesPasteText(true));
        CliResult r = RunCli({"paste", path, file});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("Multimuestra: 43 muestras\nLa fila 4 da la campaña de cada muestreo.\n"))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("muestra 1: campaña «verano», sin fecha\n")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("Valores no válidos: 0\n")) << "an empty date with a campaign is no problem";
        EXPECT_TRUE(r.out.contains("Muestras creadas: 43\n"));
        EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE ID > 1 AND Fecha IS NULL"), 43);
        EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE ID > 1 AND Campana IN ('verano', 'otoño', 'primavera')"), 43);
        // Each sample's code is its station code, a hyphen and its campaign.
        EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra m JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"
                        " WHERE m.ID > 1 AND m.CodMuestra = e.Codigo || '-' || m.Campana"),
                  43);
        EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra WHERE ID > 1 AND (R_IMEERA_P IS NOT NULL OR R_IMEERA_B IS NOT NULL)"),
                  43);

        // Pasting the same text again finds all 43 by station and campaign, and fails until a
        // --duplicates choice is given.
        r = RunCli({"paste", path, file});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.contains("Muestreos que ya existen con la misma estación y campaña: 43\n"
                                   "muestra 1: ya existe con la misma estación y campaña: ID "))
            << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("43 muestreos ya existen con la misma estación y campaña;")) << r.err.toStdString();
        r = RunCli({"paste", path, file, "--duplicates", "skip"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("Muestras creadas: 0\nMuestras omitidas (ya existían): 43\n")) << r.out.toStdString();
    }
}

// A single-sample text may begin with the campaign of the sample it goes into.
TEST_F(CliPaste, SingleSampleCampaignRowGivesTheSampleItsCampaign)
{
    // The first row sets sample 1's campaign before its one taxon line is added.
    const CliResult r = RunCli({"paste", path, write("una.txt", "Campaña\tseca 2024\r\nBaetidae\t3\r\n"), "--sample", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("La fila 1 da la campaña del registro actual.\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("La muestra actual tomará la campaña «seca 2024».\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Líneas añadidas: 1\n")) << r.out.toStdString();
    EXPECT_EQ(QueryFirstValue(*open(), "SELECT Campana FROM Tbl_Muestra WHERE ID=1"), "seca 2024");
}
