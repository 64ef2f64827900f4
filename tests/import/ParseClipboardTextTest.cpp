/*
 * Tests the text side of clipboard import, with no database. ParseClipboardText is meant to turn
 * tab-separated text into an ImportGrid of status, found-name, name and value columns. A
 * parameterised table covers line endings, title rows, empty columns, name conversions and the
 * choice between single and multi-sample layouts. Further tests check column titles and widths,
 * the campaign row, the refusal of oversized texts, ConvertTaxonName, ShortenSpaceRuns,
 * ReadImportQuantity and TaxonIdFromStatus.
 */
#include "import/ClipboardImport.h"
#include "import/ImportLimits.h"
#include "import/ImportTexts.h"

#include <gtest/gtest.h>

namespace {

// Columns passed to the parser: a name column with a quantity column, or, for presence/absence
// data, the name column alone.
const QList<LinesGridColumn> usualColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}};
const QList<LinesGridColumn> presenceColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}};

// One whole-name entry and two single words, so cases can show a full replacement and a word
// replaced inside a longer name.
NameConversions someConversions()
{
    NameConversions c;
    c.add(QStringLiteral("Hyalella sp."), QStringLiteral("Hyalellidae"));
    c.add(QStringLiteral("Simulidae"), QStringLiteral("Simuliidae"));
    c.add(QStringLiteral("Baetis"), QStringLiteral("Baetidae"));
    return c;
}

// The name and value cells of the rows from row 1 on, joined with "|".
QStringList dataCells(const ImportGrid& grid)
{
    // Row 0 is skipped, and columns start at the name column. This leaves out the status and
    // found-name columns, which carry no lookup result after parsing alone.
    QStringList rows;
    for (int r = 1; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = ImportGrid::NameColumn; c < grid.columnCount(); ++c)
            cells.append(grid.cell(r, c));
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// One parameterised case. titles says the first line is a title row, valid whether a grid is
// expected at all, multiSample the layout expected, and rows the expected dataCells output.
struct ParseCase {
    const char* what;
    QString text;
    bool titles;
    bool presence; // quantity column hidden
    bool valid;
    bool multiSample;
    QStringList rows;
};

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCases, ReadsTheTextAsTheUserCopiedIt)
{
    const ParseCase& c = GetParam();
    // Space runs are shortened before parsing, which the spaces case needs: "Hyalella      sp."
    // only matches the whole-name conversion after it becomes "Hyalella sp.".
    const auto grid = ParseClipboardText(ShortenSpaceRuns(c.text), c.titles, c.presence ? presenceColumns : usualColumns,
                                         someConversions());
    ASSERT_EQ(grid.has_value(), c.valid) << c.what;
    // A refused text gives no grid, so there is nothing more to compare.
    if (!grid)
        return;
    EXPECT_EQ(grid->multiSample, c.multiSample) << c.what;
    EXPECT_EQ(dataCells(*grid), c.rows) << c.what;
}

// These cases pin down the line rules. A text with only LF breaks, or no break, is refused. Text
// after the last CR LF is dropped, and a lone LF in a CR LF text still ends its line. A lone CR
// ends a line but takes the next character with it. A title row with nothing after it gives no
// grid.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, ParseCases,
    ::testing::Values(
        ParseCase{"two columns with CR LF and a final line break", QStringLiteral("Baetidae\t5\r\nElmidae\t3\r\n"), false,
                  false, true, false, {QStringLiteral("Baetidae|5"), QStringLiteral("Elmidae|3")}},
        ParseCase{"no final line break loses the last line", QStringLiteral("Baetidae\t5\r\nElmidae\t3"), false, false,
                  true, false, {QStringLiteral("Baetidae|5")}},
        ParseCase{"line feeds only", QStringLiteral("Baetidae\t5\nElmidae\t3\n"), false, false, false, false, {}},
        ParseCase{"nothing ended by a line break", QStringLiteral("Baetidae\t5"), false, false, false, false, {}},
        ParseCase{"title row skipped", QStringLiteral("Taxon\tN\r\nBaetidae\t5\r\n"), true, false, true, false,
                  {QStringLiteral("Baetidae|5")}},
        ParseCase{"title row only", QStringLiteral("Taxon\tN\r\n"), true, false, false, false, {}},
        ParseCase{"title row asked for but no line break at all", QStringLiteral("Baetidae\t5"), true, false, false,
                  false, {}},
        ParseCase{"runs of spaces and blanks around cells", QStringLiteral("  Hyalella      sp.  \t 2 \r\n"), false,
                  false, true, false, {QStringLiteral("Hyalellidae|2")}},
        ParseCase{"word by word conversion", QStringLiteral("Baetis  andinus\t1\r\n"), false, false, true, false,
                  {QStringLiteral("Baetidae andinus|1")}},
        ParseCase{"empty line gives an empty name", QStringLiteral("Baetidae\t5\r\n\r\nElmidae\t1\r\n"), false, false,
                  true, false, {QStringLiteral("Baetidae|5"), QStringLiteral("|"), QStringLiteral("Elmidae|1")}},
        ParseCase{"name only", QStringLiteral("Simulidae\r\n"), false, false, true, false, {QStringLiteral("Simuliidae|")}},
        // Columns with no text in any line do not count: they neither make the layout
        // multi-sample nor become empty samples.
        ParseCase{"a trailing tab adds no column", QStringLiteral("Baetidae\t5\t\r\n"), false, false, true, false,
                  {QStringLiteral("Baetidae|5")}},
        ParseCase{"a line of tabs adds no column", QStringLiteral("Baetidae\t5\r\n\t\t\t\t\r\n"), false, false, true,
                  false, {QStringLiteral("Baetidae|5"), QStringLiteral("|")}},
        ParseCase{"an empty column between name and quantity is dropped", QStringLiteral("Baetidae\t\t5\r\n"), false,
                  false, true, false, {QStringLiteral("Baetidae|5")}},
        ParseCase{"an empty column between samples is dropped",
                  QStringLiteral("x\tE1\t\tE2\r\nBaetidae\t5\t\t7\r\n"), false, false, true, true,
                  {QStringLiteral("x|E1|E2"), QStringLiteral("Baetidae|5|7")}},
        ParseCase{"a stray line feed in a CR LF text ends its line",
                  QStringLiteral("Baetidae\t5\nElmidae\t3\r\nCaenidae\t1\r\n"), false, false, true, false,
                  {QStringLiteral("Baetidae|5"), QStringLiteral("Elmidae|3"), QStringLiteral("Caenidae|1")}},
        ParseCase{"title row then a stray line feed", QStringLiteral("Taxon\tN\r\nBaetidae\t5\nElmidae\t3\r\n"), true,
                  false, true, false, {QStringLiteral("Baetidae|5"), QStringLiteral("Elmidae|3")}},
        ParseCase{"three columns are taken as multi-sample",
                  QStringLiteral("Baetidae\t5\t7\r\nElmidae\t1\t2\r\nCaenidae\t3\t4\r\nPerlidae\t1\t1\r\n"), false, false,
                  true, true,
                  {QStringLiteral("Baetidae|5|7"), QStringLiteral("Elmidae|1|2"), QStringLiteral("Caenidae|3|4"),
                   QStringLiteral("Perlidae|1|1")}},
        ParseCase{"shorter lines are padded", QStringLiteral("x\tE1\tE2\r\nBaetidae\t5\r\n"), false, false, true, true,
                  {QStringLiteral("x|E1|E2"), QStringLiteral("Baetidae|5|")}},
        ParseCase{"presence/absence: names only stay single-sample", QStringLiteral("Baetidae\r\nElmidae\r\n"), false,
                  true, true, false, {QStringLiteral("Baetidae"), QStringLiteral("Elmidae")}},
        ParseCase{"presence/absence: name and quantity is multi-sample", QStringLiteral("Baetidae\t5\r\n"), false, true,
                  true, true, {QStringLiteral("Baetidae|5")}},
        // Spreadsheet text the rules read literally (the results a user may not expect):
        ParseCase{"quoted cell with an embedded line feed stays one cell, quotes included",
                  QStringLiteral("\"Baetidae\nninfas\"\t5\r\n"), false, false, true, false,
                  {QStringLiteral("\"Baetidae\nninfas\"|5")}},
        ParseCase{"a non-breaking space is not trimmed", QStringLiteral("Baetidae\u00A0\t5\r\n"), false, false, true,
                  false, {QStringLiteral("Baetidae\u00A0|5")}},
        ParseCase{"lines ended by CR alone lose the first character of the next line",
                  QStringLiteral("Baetidae\t5\rElmidae\t3\r"), false, false, true, false,
                  {QStringLiteral("Baetidae|5"), QStringLiteral("lmidae|3")}}));

TEST(ParseClipboardText, TitlesWidthsAndHeaderLabels)
{
    // The grid puts STATUS and NOMBRE ENCONTRADO before the given columns. The given widths 220
    // and 60 come out as 240 and 80.
    const auto single = ParseClipboardText(QStringLiteral("Baetidae\t5\r\n"), false, usualColumns, {});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->columnCount(), 4);
    EXPECT_EQ(single->title(0), QStringLiteral("STATUS"));
    EXPECT_EQ(single->title(1), QStringLiteral("NOMBRE ENCONTRADO"));
    EXPECT_EQ(single->title(2), QStringLiteral("NOMBRE TAXÓN"));
    EXPECT_EQ(single->title(3), QStringLiteral("CANT"));
    EXPECT_EQ(single->columnWidth(0), 80);
    EXPECT_EQ(single->columnWidth(1), 200);
    EXPECT_EQ(single->columnWidth(2), 240);
    EXPECT_EQ(single->columnWidth(3), 80);
    EXPECT_EQ(single->firstDataRow(), 1);
    // The status cell of a data row stays empty until names are looked up.
    EXPECT_EQ(single->cell(1, 0), QString());
    EXPECT_EQ(LayoutText(*single), QStringLiteral("Muestra simple: los datos de pegarán al registro actual."));

    // The widest line, Tipo, has three values, so the grid has the name column plus three value
    // columns. Estación, Tipo and Fecha become header rows, so data starts at row 4.
    const auto multi = ParseClipboardText(
        QStringLiteral("Estación\tE1\tE2\t\r\nTipo\tP\tB\tB\r\nFecha\t1/2/2023\t3/4/2023\r\nBaetidae\t5\t7\r\n"), false,
        usualColumns, {});
    ASSERT_TRUE(multi);
    EXPECT_TRUE(multi->multiSample);
    EXPECT_EQ(multi->firstDataRow(), 4);
    ASSERT_EQ(multi->columnCount(), 6);
    EXPECT_EQ(multi->title(4), QStringLiteral("CANT"));
    EXPECT_EQ(multi->title(5), QStringLiteral("CANT"));
    EXPECT_EQ(multi->columnWidth(4), 64);      // added by a cell ended with a tab
    EXPECT_EQ(multi->columnWidth(5), 64);      // added by a line's last cell: width of the one before
    EXPECT_EQ(multi->cell(1, 0), QStringLiteral("Cod.est:"));
    EXPECT_EQ(multi->cell(2, 0), QStringLiteral("P ó B:"));
    EXPECT_EQ(multi->cell(3, 0), QStringLiteral("Fecha:"));
    EXPECT_EQ(LayoutText(*multi), QStringLiteral("Multimuestra: cada muestreo implica la creación de un registro nuevo."));
}

// The campaign row: recognised by its first cell only right after the header rows
// (the first line of a single-sample text); anywhere else it is a name like any other.
TEST(ParseClipboardText, CampaignRowRightAfterTheHeaders)
{
    // Three header rows before each multi-sample case. The Fecha line ends in an empty cell, so
    // its second date is blank.
    const QString headers = QStringLiteral("Estación\tE1\tE2\r\nTipo\tP\tB\r\nFecha\t1/2/2023\t\r\n");
    struct Case {
        const char* what;
        QString text;
        bool multiSample;
        bool campaignRow;
        int firstDataRow;
        QStringList campaigns; // of the value columns, when the row is there
    } cases[] = {
        {"multi-sample with the row", headers + QStringLiteral("Campaña\tverano 2019\t 2023 seca \r\nBaetidae\t5\t7\r\n"),
         true, true, 5, {QStringLiteral("verano 2019"), QStringLiteral("2023 seca")}},
        {"without accent, upper case, a colon", headers + QStringLiteral("CAMPANA:\tv\t\r\nBaetidae\t5\t7\r\n"), true,
         true, 5, {QStringLiteral("v"), QString()}},
        {"multi-sample without the row", headers + QStringLiteral("Baetidae\t5\t7\r\n"), true, false, 4, {}},
        {"a campaign row further down is a name", headers + QStringLiteral("Baetidae\t5\t7\r\nCampaña\tv\tv\r\n"),
         true, false, 4, {}},
        {"single-sample, first line", QStringLiteral("Campaña\tinvierno 2020\r\nBaetidae\t5\r\n"), false, true, 2,
         {QStringLiteral("invierno 2020")}},
        {"single-sample, a later line is a name", QStringLiteral("Baetidae\t5\r\nCampaña\tx\r\n"), false, false, 1, {}},
    };
    for (const Case& c : cases) {
        const auto grid = ParseClipboardText(c.text, false, usualColumns, {});
        ASSERT_TRUE(grid) << c.what;
        EXPECT_EQ(grid->multiSample, c.multiSample) << c.what;
        EXPECT_EQ(grid->hasCampaignRow, c.campaignRow) << c.what;
        EXPECT_EQ(grid->firstDataRow(), c.firstDataRow) << c.what;
        // In every case the first data row must hold Baetidae. A recognised campaign row is not
        // taken as data, and a campaign line that is not recognised stays a name below the data
        // start.
        EXPECT_EQ(grid->cell(grid->firstDataRow(), ImportGrid::NameColumn), QStringLiteral("Baetidae")) << c.what;
        if (!c.campaignRow) {
            // Without the row, campaignRow is -1 and campaign gives an empty string for a value
            // column.
            EXPECT_EQ(grid->campaignRow(), -1) << c.what;
            EXPECT_EQ(grid->campaign(ImportGrid::FirstValueColumn), QString()) << c.what;
            continue;
        }
        // Campaign values are trimmed: " 2023 seca " gives "2023 seca". An empty cell gives an
        // empty campaign.
        EXPECT_EQ(grid->cell(grid->campaignRow(), ImportGrid::StatusColumn), QStringLiteral("Campaña:")) << c.what;
        for (int i = 0; i < c.campaigns.size(); ++i)
            EXPECT_EQ(grid->campaign(ImportGrid::FirstValueColumn + i), c.campaigns[i]) << c.what;
    }
    // The layout text gains a sentence naming the campaign row by its grid row: 4 here, after the
    // three header rows.
    const auto multi = ParseClipboardText(cases[0].text, false, usualColumns, {});
    EXPECT_EQ(LayoutText(*multi), QStringLiteral("Multimuestra: cada muestreo implica la creación de un registro nuevo. "
                                                 "La fila 4 da la campaña de cada muestreo."));
}

TEST(ParseClipboardText, OneVeryWideLineCostsOnlyItsOwnCells)
{
    // 20 000 lines and one line of 20 000 tabs: padding every row to the widest line
    // would need hundreds of millions of cells.
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("Baetidae\t1\r\n");
    // Elmidae's line ends in 20 000 tabs. Empty columns do not count, so the grid keeps four
    // columns and the single-sample layout.
    text += QStringLiteral("Elmidae\t2") + QString(20000, QLatin1Char('\t')) + QStringLiteral("\r\n");
    const auto grid = ParseClipboardText(text, false, usualColumns, {});
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->multiSample);
    EXPECT_EQ(grid->columnCount(), 4);
    // 20 001 lines plus row 0.
    EXPECT_EQ(grid->rowCount(), 20002);
    // The wide line is the last row, and its quantity is in the usual column 3.
    EXPECT_EQ(grid->cell(20001, 3), QStringLiteral("2"));
}

TEST(ImportSizeRefusal, TooLargeTextsAreRefusedBeforeTheyAreLaidOut)
{
    // Builds count lines, each ended by CR LF, reserving the whole size once.
    auto lines = [](int count, const QString& line) {
        QString text;
        text.reserve(count * (line.size() + 2));
        for (int i = 0; i < count; ++i)
            text += line + QStringLiteral("\r\n");
        return text;
    };
    // A name plus 2001 quantity cells, one more than the widest accepted case below.
    const QString wideLine = QStringLiteral("Baetidae") + QStringLiteral("\t1").repeated(2001);
    struct Case {
        const char* what;
        QString text;
        QString refusal; // the start of the message, empty when accepted
    } cases[] = {
        {"the most rows", lines(100000, QStringLiteral("Baetidae\t1")), {}},
        {"one row too many", lines(100001, QStringLiteral("Baetidae\t1")), QStringLiteral("El texto tiene 100001 líneas")},
        {"the most samples", QStringLiteral("Baetidae") + QStringLiteral("\t1").repeated(2000) + QStringLiteral("\r\n"), {}},
        {"one sample too many", wideLine + QStringLiteral("\r\n"), QStringLiteral("Una línea tiene 2001 columnas")},
        {"trailing tabs do not count", QStringLiteral("Baetidae\t1") + QString(5000, QLatin1Char('\t')) + QStringLiteral("\r\n"), {}},
        {"over the size limit", QString(ImportLimits::MaxTextBytes + 1, QLatin1Char('a')), QStringLiteral("El texto ocupa más de 16 MB")},
    };
    for (const Case& c : cases) {
        // An empty result means accepted. A refusal is checked only by how its message starts.
        const QString refusal = ImportSizeRefusal(c.text);
        if (c.refusal.isEmpty())
            EXPECT_TRUE(refusal.isEmpty()) << c.what << ": " << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.startsWith(c.refusal)) << c.what << ": " << refusal.toStdString();
    }
}

TEST(ConvertTaxonName, WholeNameFirstThenWordByWord)
{
    NameConversions c;
    c.add(QStringLiteral("Hyalella sp."), QStringLiteral("Hyalellidae"));
    c.add(QStringLiteral("Hyalella"), QStringLiteral("Hyalellidae"));
    c.add(QStringLiteral("sp."), QStringLiteral("spp."));
    c.add(QStringLiteral("Acari"), QStringLiteral("Hydracarina"));
    // A second entry for the same name in another letter case; the lookup must keep the first.
    c.add(QStringLiteral("ACARI"), QStringLiteral("not the first row"));
    c.add(QStringLiteral("Élmido"), QStringLiteral("Elmidae"));

    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Hyalella sp."), QStringLiteral("Hyalellidae")},      // whole name wins over words
        {QStringLiteral("hyalella SP."), QStringLiteral("Hyalellidae")},      // letter case ignored
        {QStringLiteral("Hyalella curvispina"), QStringLiteral("Hyalellidae curvispina")},
        {QStringLiteral("Acari indet."), QStringLiteral("Hydracarina indet.")},
        {QStringLiteral("acari"), QStringLiteral("Hydracarina")},              // first row of a repeated name
        {QStringLiteral("ÉLMIDO"), QStringLiteral("Elmidae")},                 // accented capitals
        {QStringLiteral("Baetidae"), QStringLiteral("Baetidae")},
        {QStringLiteral("Hyalella  sp."), QStringLiteral("Hyalellidae spp.")}, // double space: words kept
        {QString(), QString()},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ConvertTaxonName(k.in, c), k.out) << k.in.toStdString();
}

TEST(ShortenSpaceRuns, UpToThirtyTwoSpacesBecomeOne)
{
    // 32 spaces become one, while a run of 33 leaves two spaces, and tabs are left as they are.
    EXPECT_EQ(ShortenSpaceRuns(QStringLiteral("a") + QString(32, QLatin1Char(' ')) + QStringLiteral("b")),
              QStringLiteral("a b"));
    EXPECT_EQ(ShortenSpaceRuns(QStringLiteral("a") + QString(33, QLatin1Char(' ')) + QStringLiteral("b")),
              QStringLiteral("a  b"));
    EXPECT_EQ(ShortenSpaceRuns(QStringLiteral("a\t\tb")), QStringLiteral("a\t\tb"));
}

TEST(ReadImportQuantity, LocaleSeparatorOrTheOtherWhenItCannotBeGrouping)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Case {
        QLocale locale;
        QString text;
        double value;
    } cases[] = {
        {es, QStringLiteral("2,5"), 2.5}, {es, QStringLiteral("2.5"), 2.5}, {es, QStringLiteral("1.000"), 0},
        {es, QStringLiteral("12"), 12},   {en, QStringLiteral("2.5"), 2.5}, {en, QStringLiteral("2,5"), 2.5},
        {en, QStringLiteral("1,000"), 0}, {es, QStringLiteral("1.2.3"), 0},
        {es, QString(), 0},               {es, QStringLiteral("abc"), 0}, {es, QStringLiteral("-3"), -3},
        {es, QStringLiteral("1\u00A0000"), 0}, {es, QStringLiteral("nan"), 0}, {es, QStringLiteral("1e308"), 0},
        {es, QStringLiteral("1e9"), 1e9},
    };
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(ReadImportQuantity(k.text, k.locale), k.value) << k.text.toStdString();
}

TEST(TaxonIdFromStatus, DigitsAfterTheFirstBracket)
{
    // Digits are read from just after the first '[' up to the first non-digit. "12x" gives 12, and
    // no bracket or no digits gives 0.
    EXPECT_EQ(TaxonIdFromStatus(QStringLiteral("OK [1101]")), 1101);
    EXPECT_EQ(TaxonIdFromStatus(QStringLiteral("OK [12x]")), 12);
    EXPECT_EQ(TaxonIdFromStatus(QStringLiteral("ERROR(INEX.)")), 0);
    EXPECT_EQ(TaxonIdFromStatus(QStringLiteral("OK []")), 0);
    EXPECT_EQ(TaxonIdFromStatus(QString()), 0);
}

} // namespace

namespace {

TEST(ParseClipboardText, TextAfterTheLastLineBreakAddsNoColumn)
{
    // Found by fuzzing: the cells of the unread last line made their columns count.
    const auto grid = ParseClipboardText(QStringLiteral("Baetidae\t5\r\nElmidae\tE1\ta\t"), false, usualColumns, {});
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->multiSample);
    EXPECT_EQ(grid->columnCount(), 4);
}

} // namespace
