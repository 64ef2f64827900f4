/*
 * Checks the rules for reviewing pasted names against a list of "Order: taxon [code]" entries. It
 * covers the order in which FilterNameList offers suggestions, how RecheckImportRow turns a row's
 * typed name into a status and a found name, what PickNameListEntry writes into a row, and which
 * rows CountImportErrors counts. Each case builds a small ImportGrid with gridWithNames and reads
 * back its status, name and found-name cells.
 */
#include "import/ClipboardImport.h"

#include <gtest/gtest.h>

namespace {

// Hepática, Musgo and Otros are the catch-all entries: in each case below they follow the matches
// in the suggestion list.
const QStringList fullList = {
    QStringLiteral("Diptera: Simuliidae [1902]"),       QStringLiteral("Ephemeroptera: Baetidae [1101]"),
    QStringLiteral("Ephemeroptera: Caenidae [1151]"),   QStringLiteral("Hepática [331]"),
    QStringLiteral("Heteroptera: Mesoveliidae [1551]"), QStringLiteral("Heteroptera: Veliidae [1501]"),
    QStringLiteral("Hydracarina [2401]"),               QStringLiteral("Hydracarina acuática [2402]"),
    QStringLiteral("Musgo [370]"),                      QStringLiteral("Otros [9999]"),
};

// The grid has five columns. A multi-sample grid gets three header rows first, so the cases find
// the first name at row 1 without headers and at row 4 with them.
ImportGrid gridWithNames(const QStringList& names, bool multiSample = false)
{
    ImportGrid grid(5);
    grid.multiSample = multiSample;
    for (int i = 0; i < (multiSample ? 3 : 0); ++i)
        grid.addRow();
    for (const QString& name : names)
        grid.setCell(grid.addRow(), ImportGrid::NameColumn, name);
    return grid;
}

TEST(FilterNameList, ContainsThenFirstWordThenCatchAllEntries)
{
    struct Case {
        QString typed;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("baet"),
         {QStringLiteral("Ephemeroptera: Baetidae [1101]"), QStringLiteral("Hepática [331]"),
          QStringLiteral("Musgo [370]"), QStringLiteral("Otros [9999]")}},
        // The second word is unknown: the entries with the first word.
        {QStringLiteral("veliidae larvas"),
         {QStringLiteral("Heteroptera: Mesoveliidae [1551]"), QStringLiteral("Heteroptera: Veliidae [1501]"),
          QStringLiteral("Hepática [331]"), QStringLiteral("Musgo [370]"), QStringLiteral("Otros [9999]")}},
        // No match at all: only the catch-all entries.
        {QStringLiteral("xyz"), {QStringLiteral("Hepática [331]"), QStringLiteral("Musgo [370]"), QStringLiteral("Otros [9999]")}},
        // A catch-all entry found by the name is not listed twice.
        {QStringLiteral("musg"), {QStringLiteral("Musgo [370]"), QStringLiteral("Hepática [331]"), QStringLiteral("Otros [9999]")}},
        {QStringLiteral("HEPÁ"), {QStringLiteral("Hepática [331]"), QStringLiteral("Musgo [370]"), QStringLiteral("Otros [9999]")}},
    };
    // Matching ignores case, accented letters included, so "HEPÁ" finds Hepática. The catch-all
    // entries follow the matches in list order. One that was already matched keeps its place, so
    // "musg" gives Musgo, Hepática, Otros.
    for (const Case& c : cases)
        EXPECT_EQ(FilterNameList(c.typed, fullList), c.expected) << c.typed.toStdString();
}

TEST(RecheckImportRow, PrefixMatchWithTheExactNameWinning)
{
    struct Case {
        QString name;
        QString status;
        QString found;
    } cases[] = {
        {QStringLiteral("Ephemeroptera: Baetidae "), QStringLiteral("OK [1101]"), QStringLiteral("Ephemeroptera: Baetidae ")},
        {QStringLiteral("ephemeroptera: b"), QStringLiteral("OK [1101]"), QStringLiteral("Ephemeroptera: Baetidae ")},
        // "Hydracarina" begins two entries; the one named exactly so wins.
        {QStringLiteral("Hydracarina "), QStringLiteral("OK [2401]"), QStringLiteral("Hydracarina ")},
        {QStringLiteral("Ephemeroptera"), QStringLiteral("ERROR(MULT.)"), QStringLiteral("previous")},
        {QStringLiteral("Baetidae"), QStringLiteral("ERROR(INEX.)"), QStringLiteral("previous")}, // prefix, not contains
        {QString(), QStringLiteral("ERROR(MULT.)"), QStringLiteral("previous")},
    };
    // Matching is case-insensitive and by prefix. The found name is the entry without its
    // bracketed code, with its trailing space kept. Several prefix matches give ERROR(MULT.), so
    // an empty name, which begins every entry, does too. On any error the found-name cell keeps
    // "previous".
    for (const Case& c : cases) {
        ImportGrid grid = gridWithNames({c.name});
        grid.setCell(1, ImportGrid::FoundNameColumn, QStringLiteral("previous"));
        RecheckImportRow(grid, 1, fullList);
        EXPECT_EQ(grid.cell(1, ImportGrid::StatusColumn), c.status) << c.name.toStdString();
        EXPECT_EQ(grid.cell(1, ImportGrid::FoundNameColumn), c.found) << c.name.toStdString();
    }
}

TEST(PickNameListEntry, WritesTheNameAndKeepsThePreviousNameOfCatchAllRows)
{
    ImportGrid grid = gridWithNames({QStringLiteral("Musgos verdes"), QStringLiteral("Baetis")}, true);
    grid.setCell(4, 3, QStringLiteral("12"));
    grid.setCell(4, 4, QStringLiteral("7")); // second sample's quantity: must survive the pick
    // Picking a catch-all entry keeps the typed name as the row's original name, and the row's
    // other cells, such as the quantity in column 4, are left as they were.
    PickNameListEntry(grid, 4, QStringLiteral("Musgo [370]"), fullList);
    EXPECT_EQ(grid.cell(4, ImportGrid::NameColumn), QStringLiteral("Musgo "));
    EXPECT_EQ(grid.cell(4, ImportGrid::StatusColumn), QStringLiteral("OK [370]"));
    EXPECT_EQ(grid.cell(4, ImportGrid::FoundNameColumn), QStringLiteral("Musgo "));
    EXPECT_EQ(grid.originalName(4), QStringLiteral("Musgos verdes"));
    EXPECT_EQ(grid.cell(4, 4), QStringLiteral("7"));

    // Picking an entry that is not catch-all records no original name.
    PickNameListEntry(grid, 5, QStringLiteral("Ephemeroptera: Baetidae [1101]"), fullList);
    EXPECT_EQ(grid.cell(5, ImportGrid::StatusColumn), QStringLiteral("OK [1101]"));
    EXPECT_EQ(grid.originalName(5), QString());
}

TEST(CountImportErrors, DataRowsWithoutOkOnly)
{
    // Rows 1 to 3 are headers, so their first-column text is not counted. Of the data rows 4 to 6,
    // the ERROR row and the row with an empty status both count, giving 2.
    ImportGrid grid = gridWithNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, true);
    grid.setCell(1, 0, QStringLiteral("Cod.est:"));
    grid.setCell(4, 0, QStringLiteral("OK [1]"));
    grid.setCell(5, 0, QStringLiteral("ERROR(INEX.)"));
    EXPECT_EQ(CountImportErrors(grid), 2); // row 6 has no status yet
}

} // namespace
