/*
 * Tests name lookup against the reference taxa of a TestDatabase, and the status columns an
 * ImportSession writes from it. LookupTaxonByName is expected to ignore letter case and accept
 * either a bare name or the full "Order: Name" form. It must prefer a single exact match over
 * longer names containing it. Otherwise it reports Several or None with id 0 and the input echoed
 * back. The session tests feed tab-separated text through analyse, then compare the status,
 * found-name and converted-name cells with errorCount and CountImportErrors.
 */
#include "import/ClipboardImport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// One expectation: the name looked up, the match count, the id (0 unless exactly one match) and
// the name returned. On a match that name is the full reference name; otherwise it is the input as
// given.
struct LookupCase {
    QString name;
    TaxonMatchCount count;
    int id;
    QString found;
};

TEST(LookupTaxonByName, OneSeveralOrNoReferenceNames)
{
    // The ids expected below, such as 1101 for Baetidae, are reference rows this database must
    // hold.
    TestDatabase t;
    // A reference name with an apostrophe, as some vernacular and author names have.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Taxones (ID, Nombre, NombreOrden, IDOrden, NomTot) VALUES (?,?,?,?,?)"),
                {5001, QStringLiteral("Physa d'Orbigny"), QStringLiteral("Gastropoda"), 15,
                 QStringLiteral("Gastropoda: Physa d'Orbigny")});

    const LookupCase cases[] = {
        {QStringLiteral("Baetidae"), TaxonMatchCount::One, 1101, QStringLiteral("Ephemeroptera: Baetidae")},
        {QStringLiteral("baetIDAE"), TaxonMatchCount::One, 1101, QStringLiteral("Ephemeroptera: Baetidae")},
        {QStringLiteral("Ephemeroptera: Baetidae"), TaxonMatchCount::One, 1101, QStringLiteral("Ephemeroptera: Baetidae")},
        // Exactly one reference name equals the name: it wins over longer names containing it.
        {QStringLiteral("Veliidae"), TaxonMatchCount::One, 1501, QStringLiteral("Heteroptera: Veliidae")},
        {QStringLiteral("Mesoveliidae"), TaxonMatchCount::One, 1551, QStringLiteral("Heteroptera: Mesoveliidae")},
        {QStringLiteral("perlidae"), TaxonMatchCount::One, 1201, QStringLiteral("Plecoptera: Perlidae")},
        {QStringLiteral("Austroperlidae"), TaxonMatchCount::One, 1252, QStringLiteral("Plecoptera: Austroperlidae")},
        {QStringLiteral("HEPÁTICA"), TaxonMatchCount::One, 331, QStringLiteral("Hepática")},
        {QStringLiteral("Physa d'Orbigny"), TaxonMatchCount::One, 5001, QStringLiteral("Gastropoda: Physa d'Orbigny")},
        // A part of several names, none equal to it.
        {QStringLiteral("Ephemeroptera"), TaxonMatchCount::Several, 0, QStringLiteral("Ephemeroptera")},
        {QStringLiteral("perl"), TaxonMatchCount::Several, 0, QStringLiteral("perl")},
        {QString(), TaxonMatchCount::Several, 0, QString()},
        // No reference name contains it; LIKE's wildcards in a name are plain characters.
        {QStringLiteral("Xyzidae"), TaxonMatchCount::None, 0, QStringLiteral("Xyzidae")},
        {QStringLiteral("O'Baetidae"), TaxonMatchCount::None, 0, QStringLiteral("O'Baetidae")},
        {QStringLiteral("Baet%dae"), TaxonMatchCount::None, 0, QStringLiteral("Baet%dae")},
        {QStringLiteral("Baet_dae"), TaxonMatchCount::None, 0, QStringLiteral("Baet_dae")},
        {QStringLiteral("Baetidae\u00A0"), TaxonMatchCount::None, 0, QStringLiteral("Baetidae\u00A0")},
    };
    // Each field is checked on its own with the name in the failure message, so one wrong field
    // does not hide the others.
    for (const LookupCase& c : cases) {
        const TaxonLookupResult r = LookupTaxonByName(t.db(), c.name);
        EXPECT_EQ(r.count, c.count) << c.name.toStdString();
        EXPECT_EQ(r.id, c.id) << c.name.toStdString();
        EXPECT_EQ(r.name, c.found) << c.name.toStdString();
    }
}

TEST(CheckImportNames, StatusesFoundNamesAndErrorCount)
{
    TestDatabase t;
    // Simulidae and Hyalella sp. only match after the session's name conversion: the third column
    // shows Simuliidae and Hyalellidae. idae is part of several names, Xyzidae of none, and one
    // line is blank.
    ImportSession session(t.db(),
                          QStringLiteral("Simulidae\t4\r\nVeliidae\t1\r\nidae\t2\r\nXyzidae\t1\r\n\r\nHyalella sp.\t3\r\n"),
                          {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}});
    // false means no title row. The grid has row 0 plus one row per line, hence 7 rows for these 6
    // lines, and the loop below starts at row 1.
    const auto grid = session.analyse(false);
    ASSERT_TRUE(grid);
    // Three errors: the two MULT. rows (idae and the empty line) and the one INEX. row. The
    // session's count and a recount over the grid must agree.
    EXPECT_EQ(session.errorCount(), 3);
    EXPECT_EQ(CountImportErrors(*grid), 3);
    const QStringList expected[] = {
        {QStringLiteral("OK [1902]"), QStringLiteral("Diptera: Simuliidae"), QStringLiteral("Simuliidae")},
        {QStringLiteral("OK [1501]"), QStringLiteral("Heteroptera: Veliidae"), QStringLiteral("Veliidae")},
        {QStringLiteral("ERROR(MULT.)"), QString(), QStringLiteral("idae")},
        {QStringLiteral("ERROR(INEX.)"), QString(), QStringLiteral("Xyzidae")},
        {QStringLiteral("ERROR(MULT.)"), QString(), QString()}, // the empty line matches every name
        {QStringLiteral("OK [2101]"), QStringLiteral("Amphipoda: Hyalellidae"), QStringLiteral("Hyalellidae")},
    };
    ASSERT_EQ(grid->rowCount(), 7);
    for (int r = 1; r < grid->rowCount(); ++r) {
        // The found-name cell stays empty on an error, while the name column always holds the name
        // after conversion.
        EXPECT_EQ((QStringList{grid->cell(r, 0), grid->cell(r, 1), grid->cell(r, 2)}), expected[r - 1]) << r;
    }
}

TEST(CheckImportNames, HeaderRowsOfTheMultiSampleLayoutAreNotChecked)
{
    TestDatabase t;
    // Código in the first cell gives the multi-sample layout. Its first three lines are header
    // rows, labelled in the status column and not looked up, so they add no errors; the taxon is
    // on row 4.
    ImportSession session(t.db(), QStringLiteral("Código\tE1\tE2\r\nTipo\tP\tB\r\nFecha\t\t\r\nBaetidae\t1\t2\r\n"),
                          {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}});
    const auto grid = session.analyse(false);
    ASSERT_TRUE(grid);
    EXPECT_EQ(session.errorCount(), 0);
    EXPECT_EQ(grid->cell(1, 0), QStringLiteral("Cod.est:"));
    EXPECT_EQ(grid->cell(4, 0), QStringLiteral("OK [1101]"));

    // With the title row the first line is skipped and the taxa row becomes a header row.
    const auto titled = session.analyse(true);
    ASSERT_TRUE(titled);
    // With the first line dropped, Tipo moves up to row 1.
    EXPECT_EQ(titled->cell(1, 2), QStringLiteral("Tipo"));
    // Three lines remain after the title, so rows 0 to 3.
    EXPECT_EQ(titled->rowCount(), 4);
    // analyse can be run again on the same session with the other title setting.
    EXPECT_EQ(session.errorCount(), 0);
}

} // namespace
