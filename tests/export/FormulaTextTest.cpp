// Texts that a spreadsheet would run as formulas ("=1+1", "=HYPERLINK(...)") reach it
// as text from every way out of the program: the CSV files (a leading apostrophe),
// the workbook (text cells), the clipboard copies (a leading apostrophe); numbers stay
// numbers.
#include "export/ClipboardExport.h"
#include "export/ResultsExport.h"
#include "export/SpreadsheetText.h"
#include "store/CopiedTable.h"
#include "tests/export/ExportFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

struct GuardCase {
    const char* text;
    const char* written;
};

class GuardedCell : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardedCell, FormulaStartsGetAnApostropheNumbersAndWordsDoNot)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(GuardedCellText(text), QString::fromUtf8(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(Cells, GuardedCell,
                         testing::Values(GuardCase{"=1+1", "'=1+1"},
                                         GuardCase{"=HYPERLINK(\"http://x\";\"y\")", "'=HYPERLINK(\"http://x\";\"y\")"},
                                         GuardCase{"+A1", "'+A1"}, GuardCase{"-A1+2", "'-A1+2"},
                                         GuardCase{"-2+3", "'-2+3"}, GuardCase{"@SUM(1)", "'@SUM(1)"},
                                         GuardCase{"\t=1", "'\t=1"}, GuardCase{"\r=1", "'\r=1"},
                                         GuardCase{"-", "'-"}, GuardCase{"+", "'+"},
                                         // Plain numbers, with either decimal mark, are not formulas.
                                         GuardCase{"-22.48", "-22.48"}, GuardCase{"-22,48", "-22,48"},
                                         GuardCase{"+5", "+5"}, GuardCase{"-1e-3", "-1e-3"},
                                         // Anything else is left alone.
                                         GuardCase{"Río =1+1", "Río =1+1"}, GuardCase{"", ""},
                                         GuardCase{"'=1+1", "'=1+1"}, GuardCase{"E-04", "E-04"}));

// The fixture's first station and sample carrying texts a spreadsheet would run.
void PlantFormulas(ExportFixture& f)
{
    f.t.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET Nombre = '=1+1', Provincia = '@SUM(1)' WHERE ID = 1"));
    f.t.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Autor = '-2+3', Observaciones = ? WHERE ID = 1"),
                  {QStringLiteral("=HYPERLINK(\"http://example.org\";\"pulse\")")});
}

TEST(FormulaText, CsvWritesFormulaTextsWithAnApostropheAndNumbersAsNumbers)
{
    ExportFixture f;
    PlantFormulas(f);
    for (const auto& [separator, choice] : {std::pair{',', CsvSeparator::Comma}, std::pair{';', CsvSeparator::Semicolon}}) {
        SCOPED_TRACE(separator);
        const QString path = QDir(f.t.folder()).filePath("r.csv");
        ExportOptions options;
        options.separator = choice;
        ASSERT_TRUE(ExportResults(f.t.db(), path, options).ok);
        const QJsonArray rows = ReadBack(path, separator).value("rows").toArray();
        ASSERT_EQ(rows.size(), 4);
        QStringList header;
        for (const QJsonValue& v : rows.at(0).toArray())
            header << v.toString();
        const QJsonArray one = rows.at(1).toArray();
        const auto field = [&](const char* title) { return one.at(header.indexOf(title)).toString(); };
        EXPECT_EQ(field("NombreEstacion"), "'=1+1");
        EXPECT_EQ(field("Provincia"), "'@SUM(1)");
        EXPECT_EQ(field("Autor"), "'-2+3");
        EXPECT_EQ(field("Observaciones"), "'=HYPERLINK(\"http://example.org\";\"pulse\")");
        const QString decimal = separator == ',' ? "." : ",";
        EXPECT_EQ(field("CoordX"), "-65" + decimal + "25");
        EXPECT_EQ(field("CoordY"), "-22" + decimal + "125");
    }
}

TEST(FormulaText, ClipboardCopiesPasteFormulaTextsAsText)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, Observaciones) VALUES (1,?,?,?,?)"),
                {QStringLiteral("-E1"), QStringLiteral("=1+1"), -22.48, QStringLiteral("\t@SUM(1)")});
    const CopiedTable stations =
        ReadTableForCopy(t.db(), "Tbl_Estaciones", "ID", {1}, {"ID", "Codigo", "Nombre", "CoordX", "Observaciones"});
    // The tab inside the remark becomes a space first: the cell then starts with a
    // space, which no spreadsheet runs.
    EXPECT_EQ(RecordsClipboardText(stations, spanish),
              QStringLiteral("ID\tCodigo\tNombre\tCoordX\tObservaciones\r1\t'-E1\t'=1+1\t-22,48\t @SUM(1)\t\r"));

    // Lines grid: each half of the split name is a cell of its own.
    EXPECT_EQ(LinesGridClipboardText({QStringLiteral("NOMBRE TAXÓN"), QStringLiteral("IND/m2")},
                                     {{QStringLiteral("=cmd =1+1"), QStringLiteral("-3,5")},
                                      {QStringLiteral("@x"), QStringLiteral("12")}}),
              QStringLiteral("NOMBRE TAXÓN\t\tIND/m2\t\r\n'=cmd \t'=1+1\t-3,5\t\r\n'@x\t\t12\t\r\n"));
}

// What LibreOffice makes of a file: it opens it (a CSV with its usual import
// settings) and writes what its cells show as CSV. A formula would show its result.
QStringList ShownByLibreOffice(const QString& path, const QString& scratch)
{
    const QString outDir = QDir(scratch).filePath("shown");
    QDir().mkpath(outDir);
    QProcess p;
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(QDir(scratch).filePath("profile")).toString(),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
             QStringLiteral("--outdir"), outDir, path});
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return {};
    QFile out(QDir(outDir).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv")));
    if (!out.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'));
}

TEST(FormulaText, LibreOfficeShowsTheFormulaTextNotItsResult)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    ExportFixture f;
    f.t.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET Nombre = '=1+1'"));
    QTemporaryDir scratch;
    for (const QString& name : {QStringLiteral("r.csv"), QStringLiteral("r.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(f.t.folder()).filePath(name);
        ASSERT_TRUE(ExportResults(f.t.db(), path, {}).ok);
        const QStringList shown = ShownByLibreOffice(path, scratch.path());
        ASSERT_GE(shown.size(), 2) << "LibreOffice did not convert " << name.toStdString();
        // The second column of the first sample: the station's name, as text. The
        // workbook's cell is text already and needs no mark.
        const QString cell = shown.at(1).section(QLatin1Char(','), 1, 1);
        EXPECT_EQ(cell, name.endsWith(".csv") ? "'=1+1" : "=1+1");
        EXPECT_NE(cell, "2");
    }
}

} // namespace
