// The reads an export walks over the samples a selection chooses: the taxa their
// lines name, the pasted names holding control characters, and the selection itself
// bound the same way in every read.
#include "store/Database.h"
#include "store/DatabaseError.h"
#include "store/LineOccurrenceRows.h"
#include "store/LineTaxonCounts.h"
#include "store/PastedNameFaults.h"
#include "store/SampleLineRows.h"
#include "store/SampleStationRows.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class SampleReads : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& db = t.db();
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'PUNA-01'), (2, 'YUN-02'), (3, '')");
        db.exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion, Fecha) VALUES"
                " (1, 'M-1', 1, '2019-02-15'), (2, 'M-2', 2, '2020-01-10'), (3, 'M-3', 3, '2021-06-01')");
        // Line 6 has no taxon, line 7 a taxon missing from the reference list, line 8
        // no sample.
        const struct {
            int id, sample;
            QVariant taxon;
            QVariant pasted;
        } lines[] = {
            {1, 1, 1101, "Baetis\tsp."},   {2, 1, 1101, "Baetis\r\nsp."}, {3, 1, 1912, QString("Simulium") + QChar(1)},
            {4, 2, 1101, "Baetis\nsp."},   {5, 2, 1912, QString("Simu") + QChar(0x7f)},
            {6, 2, QVariant(), QVariant()}, {7, 3, 123456, QVariant()},  {8, 99, 1101, QString("x") + QChar(2)},
        };
        for (const auto& l : lines)
            db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad, TextoOriginal) VALUES (?, ?, ?, 1, ?)",
                    {l.id, l.sample, l.taxon, l.pasted});
    }
    TestDatabase t;
};

TEST_F(SampleReads, TaxaAreCountedOnceEachWithTheLinesWithoutOneUnderZero)
{
    const struct {
        SampleSelection selection;
        QList<qint64> ids;
        QList<bool> listed;
        QList<qint64> lines;
    } cases[] = {
        {{}, {0, 1101, 1912, 123456}, {false, true, true, false}, {1, 3, 2, 1}},
        {{{"puna-01"}, {}, {}}, {1101, 1912}, {true, true}, {2, 1}},
        {{{}, QDate(2020, 1, 1), {}}, {0, 1101, 1912, 123456}, {false, true, true, false}, {1, 1, 1, 1}},
        {{{"NADA"}, {}, {}}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.stationCodes.join(' ').toStdString() + c.selection.from.toString().toStdString());
        QList<qint64> ids, lines;
        QList<bool> listed;
        for (const LineTaxonCount& count : LineTaxonCounts(t.db(), c.selection)) {
            ids << count.taxonId;
            listed << count.listed;
            lines << count.lines;
            EXPECT_EQ(count.name.isEmpty(), !count.listed);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(SampleReads, PastedNamesWithControlCharactersOtherThanBreaksAndTabsAreFaults)
{
    QList<qint64> lines;
    QStringList codes;
    for (const PastedNameFault& fault : PastedNameFaults(t.db(), {})) {
        lines << fault.lineId;
        codes << fault.sampleCode;
    }
    // Line 8 belongs to no sample: no export ever writes it.
    EXPECT_EQ(lines, (QList<qint64>{3, 5}));
    EXPECT_EQ(codes, (QStringList{"M-1", "M-2"}));
    EXPECT_EQ(PastedNameFaults(t.db(), {{"YUN-02"}, {}, {}}).size(), 1);
    EXPECT_TRUE(PastedNameFaults(t.db(), {{}, QDate(2021, 1, 1), {}}).isEmpty());

    // A database made before the pasted names has none to check.
    t.db().exec("ALTER TABLE Tbl_MuestraDat DROP COLUMN TextoOriginal");
    EXPECT_TRUE(PastedNameFaults(t.db(), {}).isEmpty());
}

// Every read binds the selection alike: a code given empty (even as a null string)
// looks for the station whose code is empty, never for NULL.
TEST_F(SampleReads, AnEmptyCodeChoosesTheStationWithAnEmptyCodeInEveryRead)
{
    const SampleSelection selection{{QString()}, {}, {}};
    SampleStationRows samples(t.db(), selection, {});
    ASSERT_TRUE(samples.next());
    EXPECT_EQ(samples.integer(SampleStationColumn::SampleId), 3);
    EXPECT_FALSE(samples.next());
    EXPECT_EQ(SampleStationRows::rowCount(t.db(), selection), 1);

    SampleLineRows lines(t.db(), selection);
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.integer(SampleLineColumn::SampleId), 3);
    EXPECT_FALSE(lines.next());
    EXPECT_EQ(SampleLineRows::rowCount(t.db(), selection), 1);

    LineOccurrenceRows occurrences(t.db(), selection);
    ASSERT_TRUE(occurrences.next());
    EXPECT_EQ(occurrences.integer(LineOccurrenceColumn::LineId), 7);
    EXPECT_FALSE(occurrences.next());

    ASSERT_EQ(LineTaxonCounts(t.db(), selection).size(), 1);
    EXPECT_EQ(LineTaxonCounts(t.db(), selection).first().taxonId, 123456);
}

TEST_F(SampleReads, ResultFieldsAreReadOnlyByPlainNames)
{
    SampleStationRows rows(t.db(), {}, {"R_ABI", "R_Riqueza_S"});
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.kind(SampleStationRows::resultColumn(1)), StoredKind::Null);
    EXPECT_THROW(SampleStationRows(t.db(), {}, {"R_ABI FROM Tbl_Muestra --"}), DatabaseError);
}

} // namespace
