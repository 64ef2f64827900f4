// What the computation of samples reads and writes through the stores: lines in the
// order they were entered whatever their owners hold, each line with its taxon's
// traits (none for a taxon not listed), and results written over every result field
// the table has.
#include "store/Database.h"
#include "store/DatabaseError.h"
#include "store/SampleInputRows.h"
#include "store/SampleLineStore.h"
#include "store/SampleResultUpdates.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test starts from its own TestDatabase; stored() reads back one column of one Tbl_Muestra
// row, so a test can check what a write left there.
class SampleComputationRows : public ::testing::Test {
protected:
    QVariant stored(int sampleId, const QString& column)
    {
        // The column name is spliced into the SQL text because only values can be bound, while the
        // sample ID is bound. When no row matches, an invalid QVariant comes back, so isNull()
        // holds for a missing row as well as for a NULL field.
        QSqlQuery q = t.db().exec(QStringLiteral("SELECT %1 FROM Tbl_Muestra WHERE ID = ?").arg(column), {sampleId});
        return q.next() ? q.value(0) : QVariant();
    }
    TestDatabase t;
};

// Rows go in as IDs 3, 1, 2 but come back as 1, 2, 3. ID 1 holds the texts 'diez' and 'cinco', so
// both of its IDs read as absent and its NULL quantity reads as 0. ID 2 has no sample and quantity
// 4, and ID 3 gives sample 10, taxon 5 and quantity 2.5.
TEST_F(SampleComputationRows, EveryLineInEntryOrderWithWhatItBelongsTo)
{
    // Inserted out of order; a sample and a taxon that are not integers, and NULLs.
    t.db().exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES"
                " (3, 10, 5, 2.5), (1, 'diez', 'cinco', NULL), (2, NULL, NULL, 4)");
    std::vector<LineQuantity> lines;
    SampleLineStore(t.db()).forEachQuantityInEntryOrder([&](const LineQuantity& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].sampleId);
    EXPECT_FALSE(lines[0].taxonId);
    EXPECT_EQ(lines[0].quantity, 0);
    EXPECT_FALSE(lines[1].sampleId);
    EXPECT_EQ(lines[1].quantity, 4);
    EXPECT_EQ(lines[2].sampleId, 10);
    EXPECT_EQ(lines[2].taxonId, 5);
    EXPECT_EQ(lines[2].quantity, 2.5);
}

TEST_F(SampleComputationRows, OneSampleAtATimeWithItsStationAndTaxa)
{
    Database& d = t.db();
    // Taxon 900001 has both flags and the score 7; taxon 900002 has neither flag and a NULL score.
    d.exec("INSERT INTO Tbl_Taxones (ID, NomTot, EsColector, EsEPT, IMEERA_ABI) VALUES"
           " (900001, 'Uno', 1, 1, 7), (900002, 'Dos', 0, 0, NULL)");
    d.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E-1', 'P'), (2, NULL, NULL)");
    d.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES"
           " (5, 10, 900001, 3), (4, 10, 900002, NULL), (6, 10, 123456789, 2), (7, 10, 'zeta', 1),"
           " (8, 11, 900001, 9)");

    SampleInputRows rows(d);
    std::vector<LineWithTaxon> lines;
    const auto keep = [&](const LineWithTaxon& line) { lines.push_back(line); };
    rows.forEachLine(10, keep);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].taxonId, 900002); // entry order, not insertion order
    EXPECT_EQ(lines[0].taxon.flags, 0u);
    EXPECT_EQ(lines[0].taxon.score, 0) << "a NULL score reads as 0";
    EXPECT_EQ(lines[0].quantity, 0) << "a NULL quantity reads as 0";
    EXPECT_EQ(lines[1].taxon.flags, 1u | (1u << 9)) << "EsColector is bit 0, EsEPT bit 9";
    EXPECT_EQ(lines[1].taxon.score, 7);
    EXPECT_EQ(lines[1].quantity, 3);
    EXPECT_EQ(lines[2].taxonId, 123456789) << "a taxon not listed: no flag, no score";
    EXPECT_EQ(lines[2].taxon.flags, 0u);
    EXPECT_EQ(lines[2].taxon.score, 0);
    EXPECT_FALSE(lines[3].taxonId) << "a taxon that is not an integer names none";

    // The same reader, again and again.
    lines.clear();
    rows.forEachLine(11, keep);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantity, 9);
    lines.clear();
    rows.forEachLine(99, keep);
    EXPECT_TRUE(lines.empty());

    // station() tests false for an ID not in Tbl_Estaciones, such as 99; station 2's NULL code and
    // vegetation come back as empty strings.
    ASSERT_TRUE(rows.station(1));
    EXPECT_EQ(rows.station(1)->vegetation, "P");
    EXPECT_EQ(rows.station(1)->code, "E-1");
    ASSERT_TRUE(rows.station(2));
    EXPECT_TRUE(rows.station(2)->vegetation.isEmpty());
    EXPECT_TRUE(rows.station(2)->code.isEmpty());
    EXPECT_FALSE(rows.station(99));
}

TEST_F(SampleComputationRows, ResultsWrittenOverEveryResultFieldTheTableHas)
{
    Database& d = t.db();
    // A result field of a later version: the sample code clears it like the others.
    d.exec("ALTER TABLE Tbl_Muestra ADD COLUMN R_Nota TEXT");
    d.exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, R_Abundancia, R_ABI, R_Riqueza_S, R_GraphResult, R_Nota)"
           " VALUES (10, 'viejo', '2020-01-01', 1, 2, 3, x'00', 'x'), (11, 'viejo', NULL, 1, 2, 3, x'00', 'x')");

    // The column list gives, in order, where each number goes: the first number to R_Abundancia,
    // the second to R_ABI.
    SampleResultUpdates updates(d, {"R_Abundancia", "R_ABI"});
    EXPECT_TRUE(updates.resultColumns().contains("R_Nota"));
    // The result columns are read from the table as it stands, so the R_Nota added above counts
    // among the 21.
    EXPECT_EQ(updates.resultColumns().size(), 21);
    EXPECT_TRUE(updates.hasPictureColumn());

    const std::optional<double> numbers[] = {1.5, std::nullopt};
    // 1.5 lands in R_Abundancia and the nullopt makes R_ABI NULL; CodMuestra is replaced while
    // Fecha is left as inserted.
    updates.writeCodeAndResults(10, "E-1-01/01/2020", numbers, QByteArray("GraficoResultado:3"));
    EXPECT_EQ(stored(10, "CodMuestra"), "E-1-01/01/2020");
    EXPECT_EQ(stored(10, "R_Abundancia"), 1.5);
    EXPECT_TRUE(stored(10, "R_ABI").isNull());
    EXPECT_TRUE(stored(10, "R_Riqueza_S").isNull()) << "a result field that is not among the numbers is cleared";
    EXPECT_TRUE(stored(10, "R_Nota").isNull());
    EXPECT_EQ(stored(10, "R_GraphResult"), QByteArray("GraficoResultado:3"));
    EXPECT_EQ(stored(10, "Fecha"), "2020-01-01");

    // An empty list of numbers is accepted and clears them, and an empty byte array leaves
    // R_GraphResult NULL; a one-number list against two columns throws instead.
    updates.writeCodeAndResults(10, "E-1", {}, QByteArray());
    EXPECT_TRUE(stored(10, "R_Abundancia").isNull());
    EXPECT_TRUE(stored(10, "R_GraphResult").isNull());

    updates.clearNumbers(11);
    EXPECT_TRUE(stored(11, "R_Abundancia").isNull());
    EXPECT_TRUE(stored(11, "R_ABI").isNull());
    EXPECT_EQ(stored(11, "R_Riqueza_S"), 3) << "only the numbers given are cleared";
    EXPECT_EQ(stored(11, "R_Nota"), "x");
    EXPECT_EQ(stored(11, "CodMuestra"), "viejo");

    const std::optional<double> tooFew[] = {1.0};
    // One number against the two columns R_Abundancia and R_ABI surfaces as DatabaseError.
    EXPECT_THROW(updates.writeCodeAndResults(11, "E-1", tooFew, QByteArray()), DatabaseError);
}

} // namespace
