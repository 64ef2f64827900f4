// hidroval-cli import run as a separate program. The field samples of north-western
// Argentina (Gabriel Federico Rodríguez; published by Carlos María Flores and Gabriel
// Federico Rodríguez, CC BY 4.0; see data/real/README.md) as the long table they were
// published in, and as LibreOffice saved it in .xlsx and .ods (tests/tablefile/fixtures),
// import as the same samples and lines as the multi-sample paste of the same data.
#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "tests/support/FieldPaste.h"
#include "tests/support/RunCli.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Fixture and data paths are built from the directory named by the HIDROVAL_SOURCE_DIR environment
// variable, so the tests find their files wherever they are run from.
QString SourceFile(const QString& relative) { return qEnvironmentVariable("HIDROVAL_SOURCE_DIR") + QLatin1Char('/') + relative; }
QString FieldCsv() { return SourceFile(QStringLiteral("data/real/field_samples_nw_argentina.csv")); }
// The region column holds region names rather than vegetation codes, so each name is translated to
// P or B. Each entry is "text:code" and entries are separated by ';'. Without this option the
// import fails at row 2, column A, as a bad-input case below shows.
const QString vegetationOfRegions = QStringLiteral("vegetation=Puna argentina:P;Chaco occidental:B");

// Each sample by its site and season, with its station's vegetation type and its lines
// ("taxon id: quantity", sorted).
struct StoredSample {
    // Comes from the station's TipoFormVegetal, not from the sample itself.
    QString vegetation;
    QStringList lines;
    // The defaulted equality lets whole maps of samples be compared with EXPECT_EQ.
    bool operator==(const StoredSample&) const = default;
};

// A sample stored without a campaign is keyed by the season of its date instead. For example, a
// date in February gives "verano". Any month other than February, May or October gives "?", which
// matches no campaign name.
QString SeasonOfPasteDate(const QDate& date)
{
    switch (date.month()) {
    case 2:
        return QStringLiteral("verano");
    case 5:
        return QStringLiteral("otoño");
    case 10:
        return QStringLiteral("primavera");
    }
    return QStringLiteral("?");
}

// Reads every sample joined to its station and keys it by site and season, then attaches each line
// through the sample's ID. This lets databases filled by different commands be compared even
// though their IDs and station codes differ. lineCount, when given, receives the number of stored
// lines.
QMap<QString, StoredSample> StoredSamples(Database& db, int* lineCount = nullptr)
{
    QMap<int, QString> keyOf;
    QMap<QString, StoredSample> samples;
    QSqlQuery q = db.exec(QStringLiteral("SELECT m.ID, e.Codigo, e.TipoFormVegetal, m.Fecha, m.Campana FROM Tbl_Muestra m "
                                         "JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"));
    while (q.next()) {
        // Keeps the text after the last space or hyphen, so "Sitio 12" and "PUNA-12" both key as
        // "12".
        const QString site = q.value(1).toString().section(QRegularExpression(QStringLiteral("[ -]")), -1);
        const QString season = q.value(4).toString().isEmpty() ? SeasonOfPasteDate(q.value(3).toDate()) : q.value(4).toString();
        const QString key = site + QLatin1Char('|') + season;
        // Two samples with the same key would merge into one entry and could hide a mismatch.
        EXPECT_FALSE(samples.contains(key)) << key.toStdString();
        keyOf.insert(q.value(0).toInt(), key);
        samples[key].vegetation = q.value(2).toString();
    }
    QSqlQuery l = db.exec(QStringLiteral("SELECT IDMuestra, IDTaxon, Cantidad FROM Tbl_MuestraDat"));
    int lines = 0;
    while (l.next()) {
        // Numbers are formatted through QString::arg, so a stored 2.5 reads as "2.5" and 16.0
        // reads as "16".
        samples[keyOf.value(l.value(0).toInt())].lines << QStringLiteral("%1: %2").arg(l.value(1).toInt()).arg(l.value(2).toDouble());
        ++lines;
    }
    // Sorting makes the comparison independent of the order in which lines were inserted.
    for (StoredSample& s : samples)
        s.lines.sort();
    if (lineCount)
        *lineCount = lines;
    return samples;
}

// The table text is spliced into the SQL as given, which is why callers can append a WHERE clause
// to it.
int Count(Database& db, const char* table)
{
    return QueryFirstValue(db, QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
}

class ImportCli : public ::testing::Test {
protected:
    // Writes the bytes into the test's temporary directory and returns the path. A failed open is
    // only an expectation, so the test goes on and fails later.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The samples the multi-sample paste of the field data gives.
    QMap<QString, StoredSample> pastedFieldSamples(int* lines)
    {
        TestDatabase pasted;
        // The reference is the paste command run on a fresh database with the same field data.
        const CliResult r = RunCli({"paste", pasted.path(), write(QStringLiteral("campo.txt"), FieldSamplesPasteText().toUtf8())});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return StoredSamples(pasted.db(), lines);
    }
    // The directory and every file written into it are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(ImportCli, TheFieldTableImportsAsItsPasteFromCsvXlsxAndOds)
{
    int pastedLines = 0;
    const QMap<QString, StoredSample> pasted = pastedFieldSamples(&pastedLines);
    // 43 distinct site and season keys are expected in the reference.
    ASSERT_EQ(pasted.size(), 43);

    // The CSV, .xlsx and .ods forms of the table must each give exactly the reference samples.
    for (const QString& file : {FieldCsv(), SourceFile(QStringLiteral("tests/tablefile/fixtures/field_samples.xlsx")),
                                SourceFile(QStringLiteral("tests/tablefile/fixtures/field_samples.ods"))}) {
        SCOPED_TRACE(file.toStdString());
        TestDatabase t;
        const CliResult r = RunCli({"import", t.path(), file, "--value", vegetationOfRegions, "--strict"});
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        // The summary reports 365 long-table rows, no unresolved names, no invalid values and 43
        // new samples.
        EXPECT_TRUE(r.out.contains(QStringLiteral("Tabla larga: 365 filas")));
        EXPECT_TRUE(r.out.contains(QStringLiteral("Nombres sin resolver: 0")));
        EXPECT_TRUE(r.out.contains(QStringLiteral("Valores no válidos: 0")));
        EXPECT_TRUE(r.out.contains(QStringLiteral("Muestras creadas: 43")));
        int lines = 0;
        // Matches the reference in each site and season key, in each vegetation type and in each
        // line.
        EXPECT_EQ(StoredSamples(t.db(), &lines), pasted);
        EXPECT_EQ(lines, pastedLines);
        // Exactly 15 stations have codes beginning with "Sitio ".
        EXPECT_EQ(Count(t.db(), "Tbl_Estaciones WHERE Codigo LIKE 'Sitio %'"), 15);
        // Seasons are campaigns, and a sample without a date gets none, never today's.
        EXPECT_EQ(Count(t.db(), "Tbl_Muestra WHERE Fecha IS NULL AND Campana IN ('verano', 'otoño', 'primavera')"), 43);
    }
}

TEST_F(ImportCli, TheClipboardLayoutInACsvReadsAsThePaste)
{
    int pastedLines = 0;
    const QMap<QString, StoredSample> pasted = pastedFieldSamples(&pastedLines);
    QString csv = FieldSamplesPasteText();
    // Turning the tabs into semicolons makes the paste text a semicolon-separated CSV in the
    // clipboard layout.
    csv.replace(QLatin1Char('\t'), QLatin1Char(';'));
    TestDatabase t;
    const CliResult r = RunCli({"import", t.path(), write(QStringLiteral("ancha.csv"), csv.toUtf8())});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // The output must report the clipboard layout, not a long table.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Tabla en el formato del portapapeles"))) << r.out.toStdString();
    int lines = 0;
    EXPECT_EQ(StoredSamples(t.db(), &lines), pasted);
    EXPECT_EQ(lines, pastedLines);
}

TEST_F(ImportCli, ASecondImportOfTheSameTableAsksWhatToDoWithTheSamples)
{
    TestDatabase t;
    ASSERT_EQ(RunCli({"import", t.path(), FieldCsv(), "--value", vegetationOfRegions}).exitCode, 0);
    const int lines = Count(t.db(), "Tbl_MuestraDat");
    const CliResult again = RunCli({"import", t.path(), FieldCsv(), "--value", vegetationOfRegions});
    // A second plain import is refused with exit code 1 rather than doubling the samples.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("43 muestreos ya existen"))) << again.err.toStdString();
    // With "--duplicates skip", the import succeeds and leaves the sample and line counts as after
    // the first import.
    const CliResult skip = RunCli({"import", t.path(), FieldCsv(), "--value", vegetationOfRegions, "--duplicates", "skip"});
    EXPECT_EQ(skip.exitCode, 0) << skip.err.toStdString();
    EXPECT_EQ(Count(t.db(), "Tbl_Muestra"), 43);
    EXPECT_EQ(Count(t.db(), "Tbl_MuestraDat"), lines);
}

TEST_F(ImportCli, AFixedTypeAndDatesGoIntoTheSamples)
{
    TestDatabase t;
    // Three rows for two stations, A1 and A2, with day/month/year dates.
    const QString file = write(QStringLiteral("rangos.csv"), "Código;Fecha;Taxón;Cantidad\n"
                                                             "A1;15/02/2019;Baetidae;3\n"
                                                             "A1;15/02/2019;Elmidae;5\n"
                                                             "A2;16/02/2019;Baetidae;1\n");
    // "--fixed" gives every sample quantification type 1 and every station vegetation type B,
    // since the file has neither column.
    const CliResult r = RunCli({"import", t.path(), file, "--fixed", "type=1,vegetation=B"});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(Count(t.db(), "Tbl_Muestra WHERE TipoCuantificacion = 1"), 2);
    // Only the first ten characters, the date part, are compared, so anything stored after the
    // date doesn't matter.
    EXPECT_EQ(Count(t.db(), "Tbl_Muestra WHERE substr(Fecha, 1, 10) = '2019-02-15'"), 1);
    EXPECT_EQ(Count(t.db(), "Tbl_Estaciones WHERE TipoFormVegetal = 'B'"), 2);
    // Each of the three rows becomes one line.
    EXPECT_EQ(Count(t.db(), "Tbl_MuestraDat"), 3);
}

// Whatever is wrong with the file or the options, nothing is written and the message
// names where.
TEST_F(ImportCli, BadInputWritesNothingAndSaysWhere)
{
    // Option errors are expected to exit with 2, errors in the file's contents with 1. Each error
    // text only needs to appear somewhere in stderr.
    const struct {
        QStringList args; // after the database
        int exitCode;
        const char* error;
    } cases[] = {
        {{FieldCsv(), "--map", "date=Fecha"}, 2, "--map: la columna «Fecha» no está en el archivo; columnas: «region»"},
        {{FieldCsv(), "--fixed", "lugar=1"}, 2, "--fixed: campo desconocido «lugar»"},
        {{FieldCsv()}, 1, "fila 2, columna A «region»: «Puna argentina» no es un tipo de vegetación (P o B)"},
        {{write(QStringLiteral("mal.csv"), "sitio;taxon;abundancia\nS1;Baetidae;3\nS1;Elmidae;x\n"), "--fixed", "vegetation=P"},
         1, "fila 3, columna C «abundancia»: «x» no es un número"},
        {{write(QStringLiteral("latin.csv"), "sitio;tax\xF3n;abundancia\nS1;Baetidae;\x81\n")}, 1,
         "no es texto en UTF-8 ni en Latin-1"},
        {{SourceFile(QStringLiteral("tests/tablefile/fixtures/merged.xlsx"))}, 1, "celdas combinadas en fila 2, columna A «Sitio»"},
        {{SourceFile(QStringLiteral("tests/tablefile/fixtures/merged.ods")), "--sheet", "Otra"}, 1, "la hoja «Otra» no existe"},
        {{FieldCsv(), "--value"}, 2, "falta el valor tras --value"},
    };
    // Every case runs on a fresh database, so any write left by a failed import would show up as a
    // nonzero count.
    for (const auto& c : cases) {
        TestDatabase t;
        const CliResult r = RunCli(QStringList{"import", t.path()} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.error << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << c.error << "\n" << r.err.toStdString();
        EXPECT_EQ(Count(t.db(), "Tbl_Muestra"), 0) << c.error;
        EXPECT_EQ(Count(t.db(), "Tbl_Estaciones"), 0) << c.error;
    }
}

} // namespace
