/*
 * Tests the sample lines model of MainData on a starter database in a temporary folder. The lines
 * follow the current sample, and a single line can be read again after its row is written. reload
 * keeps the current line or its place, a typed quantity goes only to the writer callback, and the
 * clipboard text holds the columns shown.
 */
#include "rules/CopySets.h"
#include "rules/MainData.h"
#include "store/StarterDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// A fixed locale, so the copied text writes 0.5 as "0,5" whatever the machine's locale is.
const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// The main window's data on a starter database: two samples, the first with three lines.
class SampleLinesModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateStarterDatabase(dir.filePath("db.sqlite"));
        Database& db = data.connection;
        db.openFile(dir.filePath("db.sqlite"));
        db.exec("INSERT INTO Tbl_Muestra (ID, CodMuestra) VALUES (5,'A'),(6,'B')");
        db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad, TextoOriginal) VALUES"
                " (1,5,1101,3,'baetidos'),(2,5,331,0.5,NULL),(3,5,2051,12,NULL),(4,6,1101,NULL,NULL)");
        // Opened after the inserts, so the models' first read already holds both samples and all
        // four lines.
        data.openTables();
    }
    QStringList shown() const
    {
        QStringList rows;
        // Each row becomes "name|quantity" from columns 0 and 1, the display text a view would
        // show.
        for (int row = 0; row < data.lines.rowCount(); ++row)
            rows << data.lines.index(row, 0).data().toString() + "|" + data.lines.index(row, 1).data().toString();
        return rows;
    }

    QTemporaryDir dir;
    MainData data;
};

} // namespace

TEST_F(SampleLinesModelTest, TheLinesFollowTheCurrentSampleWithTheirNames)
{
    EXPECT_EQ(data.lines.sampleId(), 5);
    EXPECT_EQ(shown(), (QStringList{"Ephemeroptera: Baetidae|3", "Hepática|0,5", "Collembola|12"}));
    EXPECT_EQ(data.lines.line(0).pastedText, "baetidos");
    EXPECT_EQ(data.lines.currentRow(), 0);

    // Moving to sample 6 swaps the lines for its single line, whose NULL quantity shows as an
    // empty string.
    data.samples.next();
    EXPECT_EQ(data.lines.sampleId(), 6);
    EXPECT_EQ(shown(), QStringList{"Ephemeroptera: Baetidae|"}) << "a line without quantity shows none";

    // A new sample not stored yet has no lines; cancelled, the lines are the current one's again.
    ASSERT_TRUE(data.samples.insert());
    EXPECT_EQ(data.lines.count(), 0);
    data.samples.cancel();
    EXPECT_EQ(data.lines.sampleId(), 6);
}

TEST_F(SampleLinesModelTest, ALineWrittenIsReadAgainWhole)
{
    data.connection.exec("UPDATE Tbl_MuestraDat SET Cantidad=8 WHERE ID=1");
    data.lines.lineWritten(1);
    EXPECT_EQ(data.lines.index(0, SampleLinesModel::Quantity).data().toString(), "8");
    EXPECT_EQ(data.lines.line(0).pastedText, "baetidos") << "the name as pasted stays with the line";
}

TEST_F(SampleLinesModelTest, ReadingAgainKeepsTheCurrentLineOrItsPlace)
{
    data.lines.setCurrentRow(1);
    data.connection.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (0,5,1912,1)");
    data.lines.reload();
    EXPECT_EQ(data.lines.currentLine()->id, 2) << "the same line, now on another row";
    EXPECT_EQ(data.lines.currentRow(), 2);

    data.connection.exec("DELETE FROM Tbl_MuestraDat WHERE ID=2");
    data.lines.reload();
    EXPECT_EQ(data.lines.currentLine()->id, 3) << "the line that took the deleted one's place";

    data.connection.exec("DELETE FROM Tbl_MuestraDat WHERE ID=3");
    data.lines.reload();
    EXPECT_EQ(data.lines.currentLine()->id, 1) << "the last line, when the deleted one was last";
}

TEST_F(SampleLinesModelTest, AQuantityIsTypedOnlyWhileEditableAndGoesToTheWriter)
{
    QList<QPair<int, QVariant>> written;
    const QModelIndex quantity = data.lines.index(2, SampleLinesModel::Quantity);
    // Editing needs both a writer and setEditable(true); each alone leaves the cell read-only.
    EXPECT_FALSE(data.lines.flags(quantity) & Qt::ItemIsEditable) << "no writer yet";
    data.lines.setQuantityWriter([&](int lineId, const QVariant& typed) { written.append({lineId, typed}); });
    EXPECT_FALSE(data.lines.flags(quantity) & Qt::ItemIsEditable) << "not editable";
    data.lines.setEditable(true);
    EXPECT_TRUE(data.lines.flags(quantity) & Qt::ItemIsEditable);
    EXPECT_FALSE(data.lines.flags(data.lines.index(2, SampleLinesModel::Name)) & Qt::ItemIsEditable);

    // The text goes to the writer as typed, "7,5", with the line's id 3 and not its row 2.
    EXPECT_TRUE(data.lines.setData(quantity, "7,5"));
    EXPECT_EQ(written, (QList<QPair<int, QVariant>>{{3, QVariant("7,5")}}));
    EXPECT_EQ(data.lines.currentRow(), 2) << "the line typed into becomes current";
    // setData does not change the model: row 2 still shows the stored 12 until the writer writes
    // and the line is read again.
    EXPECT_EQ(data.lines.index(2, SampleLinesModel::Quantity).data(Qt::EditRole), QLocale().toString(12.0, 'g', 15))
        << "the model shows what is stored until the writer has written";
}

TEST_F(SampleLinesModelTest, TheCopyHoldsTheColumnsShown)
{
    data.lines.setQuantityTitle("IND/m2");
    // The name is split at ": " into two tab-separated columns. Each row ends in a tab and CRLF,
    // and the quantity heading is the title set just above.
    EXPECT_EQ(SampleLinesClipboardText(data.lines, true, spanish),
              "NOMBRE TAXÓN\t\tIND/m2\t\r\n"
              "Ephemeroptera: \tBaetidae\t3\t\r\n"
              "Hepática\t\t0,5\t\r\n"
              "Collembola\t\t12\t\r\n");
    // Presence and absence: the quantity column is hidden and not copied.
    EXPECT_EQ(SampleLinesClipboardText(data.lines, false, spanish),
              "NOMBRE TAXÓN\t\t\r\n"
              "Ephemeroptera: \tBaetidae\t\r\n"
              "Hepática\t\t\r\n"
              "Collembola\t\t\r\n");
}
