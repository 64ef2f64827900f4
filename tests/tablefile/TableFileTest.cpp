// The table reader: text files of separated values in UTF-8 or Latin-1, and workbooks
// saved by LibreOffice (tests/tablefile/fixtures, made by make-fixtures.sh there).
#include "import/TableFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Resolves a fixture name against the source tree named by the HIDROVAL_SOURCE_DIR environment
// variable. The tests therefore depend on that variable when they run, not on the working
// directory.
QString Fixture(const QString& name)
{
    return qEnvironmentVariable("HIDROVAL_SOURCE_DIR") + QStringLiteral("/tests/tablefile/fixtures/") + name;
}

// The same CSV is the reference for the workbook comparison below and for the text-file test. The
// workbook fixtures are that CSV saved as a spreadsheet.
QString FieldCsv()
{
    return qEnvironmentVariable("HIDROVAL_SOURCE_DIR") + QStringLiteral("/data/real/field_samples_nw_argentina.csv");
}

// Each test gets its own QTemporaryDir, which is removed with the fixture. write stores raw bytes,
// so a test controls the encoding, byte order mark and line ends exactly.
class TextFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // This uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
        // returning void. If the open fails, the path is still returned and the later read reports
        // the file as missing.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// This records a test failure carrying the reader's own error text when no table comes back. It
// then returns an empty TableFile instead of dereferencing the empty optional. Callers guard row
// indexing with ASSERT_EQ on the row count.
TableFile ReadOrFail(const QString& path, const TableReadOptions& options = {})
{
    TableReadResult result = ReadTableFile(path, options);
    EXPECT_TRUE(result.table) << result.error.toStdString();
    return result.table.value_or(TableFile());
}

// ---- Workbooks -------------------------------------------------------------------

class Workbooks : public ::testing::TestWithParam<const char*> {};

TEST_P(Workbooks, ReadTypedCellsWithTheirSheetRows)
{
    // GetParam is the file extension, so each TEST_P runs once per workbook format.
    const TableFile t = ReadOrFail(Fixture(QStringLiteral("typed.") + QLatin1String(GetParam())));
    EXPECT_TRUE(t.workbook());
    EXPECT_EQ(t.sheet, QStringLiteral("Muestras"));
    // Row 1 is empty: the header is the first row that holds something.
    EXPECT_EQ(t.headerRow, 2);
    EXPECT_EQ(t.header, (QStringList{"Sitio", "Fecha", "Taxón", "Cantidad"}));
    // The empty row 5 between the blocks is left out; every row keeps its sheet row.
    ASSERT_EQ(t.rows.size(), 3);
    // fileRow is the sheet's own row number, counting the empty rows that were skipped. It is not
    // the position in rows.
    EXPECT_EQ(t.rows[0].fileRow, 3);
    EXPECT_EQ(t.rows[1].fileRow, 4);
    EXPECT_EQ(t.rows[2].fileRow, 6);

    EXPECT_EQ(t.rows[0].cell(0).kind, TableCell::Kind::Text);
    EXPECT_EQ(t.rows[0].cell(0).text, QStringLiteral("Sitio 1"));
    EXPECT_EQ(t.rows[0].cell(1).kind, TableCell::Kind::Date);
    EXPECT_EQ(t.rows[0].cell(1).date, QDate(2019, 2, 15));
    EXPECT_EQ(t.rows[0].cell(3).kind, TableCell::Kind::Number);
    EXPECT_DOUBLE_EQ(t.rows[0].cell(3).number, 3.5);
    // Formulas read as the values the spreadsheet computed: a date, a lookup, a sum.
    EXPECT_EQ(t.rows[1].cell(1).date, QDate(2019, 2, 15));
    EXPECT_DOUBLE_EQ(t.rows[1].cell(3).number, 7);
    EXPECT_DOUBLE_EQ(t.rows[2].cell(3).number, 10.5);
    EXPECT_EQ(t.rows[2].cell(2).text, QStringLiteral("Hyalella sp."));
    // cellName takes a sheet row and a zero-based column, and names the column by its letter and
    // header. Column 3 gives letter D, and header[3] is «Cantidad».
    EXPECT_EQ(t.cellName(6, 3), QStringLiteral("fila 6, columna D «Cantidad»"));
}

TEST_P(Workbooks, ReadTheSheetAskedForAndNameTheOthersWhenItIsMissing)
{
    const QString path = Fixture(QStringLiteral("typed.") + QLatin1String(GetParam()));
    // Sheets are listed in the order the workbook holds them.
    EXPECT_EQ(TableFileSheets(path), (QStringList{"Muestras", "Notas"}));
    // The braced options set only their first member, the sheet to read.
    const TableFile notes = ReadOrFail(path, {QStringLiteral("Notas")});
    EXPECT_EQ(notes.header, QStringList{"Nota"});
    ASSERT_EQ(notes.rows.size(), 1);
    EXPECT_EQ(notes.rows[0].cell(0).text, QStringLiteral("Segunda hoja"));

    const TableReadResult missing = ReadTableFile(path, {QStringLiteral("Datos")});
    EXPECT_FALSE(missing.table);
    // When the requested sheet is missing, the error names it and lists the sheets that do exist,
    // each in «» quotes and separated by commas.
    EXPECT_TRUE(missing.error.contains(QStringLiteral("la hoja «Datos» no existe"))) << missing.error.toStdString();
    EXPECT_TRUE(missing.error.contains(QStringLiteral("«Muestras», «Notas»"))) << missing.error.toStdString();
}

TEST_P(Workbooks, RefuseMergedCellsNamingTheFirstCell)
{
    // Merged cells make the whole read fail. The error gives the first cell of the merge and its
    // range.
    const TableReadResult r = ReadTableFile(Fixture(QStringLiteral("merged.") + QLatin1String(GetParam())));
    EXPECT_FALSE(r.table);
    EXPECT_TRUE(r.error.contains(QStringLiteral("celdas combinadas en fila 2, columna A «Sitio» (A2:A3)")))
        << r.error.toStdString();
}

// The field samples saved by LibreOffice read as the CSV they came from, cell by cell.
TEST_P(Workbooks, ReadTheFieldSamplesAsTheirCsv)
{
    const TableFile csv = ReadOrFail(FieldCsv());
    const TableFile book = ReadOrFail(Fixture(QStringLiteral("field_samples.") + QLatin1String(GetParam())));
    EXPECT_EQ(book.header, csv.header);
    ASSERT_EQ(book.rows.size(), csv.rows.size());
    for (qsizetype r = 0; r < csv.rows.size(); ++r) {
        EXPECT_EQ(book.rows[r].fileRow, csv.rows[r].fileRow);
        ASSERT_EQ(book.rows[r].cells.size(), csv.rows[r].cells.size()) << "row " << r;
        for (qsizetype c = 0; c < csv.rows[r].cells.size(); ++c) {
            const TableCell& a = csv.rows[r].cells[c];
            const TableCell& b = book.rows[r].cells[c];
            EXPECT_EQ(int(b.kind), int(a.kind)) << "row " << r << " column " << c;
            if (a.kind == TableCell::Kind::Number)
                EXPECT_EQ(b.number, a.number);
            else
                EXPECT_EQ(b.text, a.text);
        }
    }
}

// This runs every Workbooks test twice, with "xlsx" and with "ods" as the parameter.
INSTANTIATE_TEST_SUITE_P(XlsxAndOds, Workbooks, ::testing::Values("xlsx", "ods"));

// ---- Text files --------------------------------------------------------------------

TEST_F(TextFiles, TheFieldSamplesCsvReadsWithRowNumbersFromTheFile)
{
    const TableFile t = ReadOrFail(FieldCsv());
    EXPECT_EQ(t.encoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(t.separator, QLatin1Char(','));
    EXPECT_EQ(t.header, (QStringList{"region", "estacion", "sitio", "taxon_como_en_la_planilla", "abundancia"}));
    ASSERT_EQ(t.rows.size(), 365);
    EXPECT_EQ(t.rows[0].fileRow, 2);
    EXPECT_EQ(t.rows[0].cell(1).text, QStringLiteral("otoño"));
    EXPECT_EQ(t.rows[0].cell(4).kind, TableCell::Kind::Number);
    EXPECT_EQ(t.rows.last().fileRow, 366);
}

TEST_F(TextFiles, EmptyLinesAndLineBreaksInQuotesKeepTheFileLineOfEachRow)
{
    // A byte order mark, an empty line, a row of separators only, a quoted cell over
    // two lines, and a semicolon inside quotes.
    const QString path = write(QStringLiteral("t.csv"), "\xEF\xBB\xBFregion;sitio;abundancia\r\n"
                                                       "Puna;\"Sitio; 1\";3,5\r\n"
                                                       "\r\n"
                                                       "Chaco;Sitio 2;4\r\n"
                                                       ";;\r\n"
                                                       "X;\"a\r\nb\";5\r\n"
                                                       "Y;z;6\r\n");
    const TableFile t = ReadOrFail(path);
    // The separator is found to be ';' even though commas appear as decimal marks in the values.
    EXPECT_EQ(t.separator, QLatin1Char(';'));
    EXPECT_EQ(t.header, (QStringList{"region", "sitio", "abundancia"}));
    ASSERT_EQ(t.rows.size(), 4);
    EXPECT_EQ(t.rows[0].fileRow, 2);
    EXPECT_EQ(t.rows[0].cell(1).text, QStringLiteral("Sitio; 1"));
    EXPECT_DOUBLE_EQ(t.rows[0].cell(2).number, 3.5);
    EXPECT_EQ(t.rows[1].fileRow, 4);
    EXPECT_EQ(t.rows[2].fileRow, 6);
    EXPECT_EQ(t.rows[3].fileRow, 8);
}

TEST_F(TextFiles, Latin1AsWindowsWritesItIsRead)
{
    // "Estación;Taxón;Cantidad", a curly quote (0x93/0x94) and a decimal comma.
    const QString path = write(QStringLiteral("latin.csv"), "Estaci\xF3n;Tax\xF3n;Cantidad\n"
                                                           "R\xEDo \x93" "alto\x94;Baetidae;2,5\n");
    const TableFile t = ReadOrFail(path);
    EXPECT_EQ(t.encoding, QStringLiteral("Latin-1"));
    EXPECT_EQ(t.header, (QStringList{"Estación", "Taxón", "Cantidad"}));
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.rows[0].cell(0).text, QStringLiteral("Río “alto”"));
    EXPECT_DOUBLE_EQ(t.rows[0].cell(2).number, 2.5);
    // columnOf ignores case and accents, so "estacion" finds «Estación» and "TAXON" finds «Taxón».
    // It returns -1 when no header matches.
    EXPECT_EQ(t.columnOf(QStringLiteral("estacion")), 0);
    EXPECT_EQ(t.columnOf(QStringLiteral("TAXON")), 1);
    EXPECT_EQ(t.columnOf(QStringLiteral("Fecha")), -1);
}

TEST_F(TextFiles, TabSeparatedFilesWithDates)
{
    const QString path = write(QStringLiteral("t.tsv"), "Estación\tA1\tA2\nTipo\tP\tB\nFecha\t15/02/2019\t2019-05-15\n");
    // The separator is detected from the content; the first line is the header and the next two
    // are data rows.
    const TableFile t = ReadOrFail(path);
    EXPECT_EQ(t.separator, QLatin1Char('\t'));
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[1].cell(1).date, QDate(2019, 2, 15));
    EXPECT_EQ(t.rows[1].cell(2).date, QDate(2019, 5, 15));
    // A date cell keeps its original text alongside the parsed date.
    EXPECT_EQ(t.rows[1].cell(1).text, QStringLiteral("15/02/2019"));
}

TEST_F(TextFiles, FilesThatAreNoReadableTableAreRefusedWithTheReason)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"utf16.csv", QByteArray("\xFF\xFE" "a\0,\0b\0", 8), "UTF-16"},
        {"nul.csv", QByteArray("a,b\nc,d\ne\0,f\n", 13), "byte 0x00 en la línea 3"},
        {"neither.csv", "a,b\n\x81,x\xE9\n", "no es UTF-8 y tiene un código que Latin-1 no asigna (byte 0x81 en la línea 2)"},
        {"empty.csv", "\r\n\r\n", "no tiene ninguna fila con datos"},
        {"book.xls", "whatever", "se leen .csv, .tsv, .txt, .xlsx y .ods"},
        {"fake.xlsx", "not a zip", "no se puede leer «fake.xlsx» como libro .xlsx"},
    };
    for (const auto& c : cases) {
        const TableReadResult r = ReadTableFile(write(QLatin1String(c.name), c.bytes));
        EXPECT_FALSE(r.table) << c.name;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << r.error.toStdString();
    }
    const TableReadResult missing = ReadTableFile(dir.filePath(QStringLiteral("none.csv")));
    // The error for a missing file is matched exactly and names only the file, not its directory.
    EXPECT_EQ(missing.error, QStringLiteral("no se encuentra el archivo «none.csv»"));
}

// ---- Typing of one cell --------------------------------------------------------------

TEST(TypedTableCell, DatesNumbersAndTexts)
{
    using K = TableCell::Kind;
    const struct {
        const char* text;
        K kind;
        double number;
        QDate date;
    } cases[] = {
        {"  ", K::Empty, 0, {}},
        {"3,5", K::Number, 3.5, {}},
        {" 12 ", K::Number, 12, {}},
        {"-2.5e3", K::Number, -2500, {}},
        {"1.234,5", K::Text, 0, {}},   // no thousands separators
        {"2019-02-15", K::Date, 0, QDate(2019, 2, 15)},
        {"2019/02/15 00:00:00", K::Date, 0, QDate(2019, 2, 15)},
        {"15/02/2019", K::Date, 0, QDate(2019, 2, 15)},
        {"15.02.19", K::Date, 0, QDate(2019, 2, 15)},
        {"31/02/2019", K::Text, 0, {}}, // no such day
        {"Sitio 1", K::Text, 0, {}},
        {"1e", K::Text, 0, {}},
    };
    for (const auto& c : cases) {
        // This covers all the typing rules: blanks become Empty, and surrounding spaces are
        // trimmed. A decimal comma or dot and an exponent are accepted. Digit grouping, an
        // impossible day or a bare "1e" leave the value as Text.
        const TableCell cell = TypedTableCell(QString::fromUtf8(c.text));
        EXPECT_EQ(int(cell.kind), int(c.kind)) << c.text;
        if (c.kind == K::Number) {
            EXPECT_DOUBLE_EQ(cell.number, c.number) << c.text;
        } else if (c.kind == K::Date) {
            EXPECT_EQ(cell.date, c.date) << c.text;
        }
    }
    // Columns are zero-based and lettered in spreadsheet style: 0 is A, 25 is Z, and 26 rolls over
    // to AA.
    EXPECT_EQ(SpreadsheetColumnLetters(0), QStringLiteral("A"));
    EXPECT_EQ(SpreadsheetColumnLetters(25), QStringLiteral("Z"));
    EXPECT_EQ(SpreadsheetColumnLetters(26), QStringLiteral("AA"));
}

} // namespace
