/*
 * Checks SampleRecords, a cursor over Tbl_Muestra whose SampleRecord carries the known columns as
 * typed members and the result columns in a map read by name. SetUp stores a filled row 10, and a
 * row 20 of NULLs with the unreadable date 'marzo'. The tests open the cursor and move with
 * moveToId, then change a row through edit(), change() or setFieldValue() and post(). The last
 * test opens it on an altered table and shows it through TypedRecordsModel.
 */
#include "store/DatabaseError.h"
#include "store/QueryHelpers.h"
#include "store/SampleRecords.h"
#include "store/TypedRecordsModel.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

class SampleRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.db().exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, Autor, TipoCuantificacion, Campana,"
                    " R_IMEERA_B, R_GraphResult) VALUES"
                    " (10,'E1-1','2024-03-01',1,'Flores',3,'verano',61.5,x'0A0B'),"
                    " (20,NULL,'marzo',NULL,NULL,NULL,NULL,NULL,NULL)");
    }
    QVariant stored(const QString& sql) { return QueryFirstValue(t.db(), sql); }
    TestDatabase t;
};

} // namespace

TEST_F(SampleRecordsTest, KnownColumnsAreMembersAndTheResultsGoByName)
{
    SampleRecords samples(t.db());
    samples.open();
    const SampleRecord& s = samples.record();
    EXPECT_EQ(s.id, 10);
    EXPECT_EQ(s.code, "E1-1");
    EXPECT_EQ(s.date, QVariant(QDate(2024, 3, 1)));
    EXPECT_EQ(s.stationId, 1);
    EXPECT_EQ(s.quantificationType, 3);
    EXPECT_EQ(s.campaign, "verano");
    EXPECT_EQ(s.result("R_IMEERA_B"), QVariant(61.5));
    // The picture column R_GraphResult stays out of record() and comes only through
    // withPictures(), which returns the stored blob.
    EXPECT_FALSE(s.results.contains("R_GraphResult")) << "the list's records carry no pictures";
    EXPECT_EQ(samples.withPictures().result("R_GraphResult"), QVariant(QByteArray("\x0A\x0B", 2)));
    EXPECT_TRUE(samples.resultColumns().contains("R_GraphResult"));
    EXPECT_EQ(samples.fieldKind("TipoCuantificacion"), RecordCursor::FieldKind::WholeNumber);
    EXPECT_EQ(samples.fieldKind("Fecha"), RecordCursor::FieldKind::Date);

    ASSERT_TRUE(samples.moveToId(20));
    EXPECT_FALSE(samples.record().stationId.has_value());
    EXPECT_FALSE(samples.record().quantificationType.has_value());
    EXPECT_TRUE(samples.record().code.isNull());
    EXPECT_EQ(samples.record().date, QVariant("marzo")) << "a date that reads as none stays as stored";
}

TEST_F(SampleRecordsTest, APostWritesWhatChangedAndLeavesAnUnreadableDateAlone)
{
    SampleRecords samples(t.db());
    samples.open();
    ASSERT_TRUE(samples.moveToId(20));
    ASSERT_TRUE(samples.edit());
    // change() hands the current record to the lambda for its typed members, while result columns
    // go through setFieldValue() by name. post() writes what changed, so 'marzo' stays in Fecha
    // and R_ABI shows as 42.0 in the concatenation.
    samples.change([](SampleRecord& s) {
        s.author = "Rojas";
        s.stationId = 2;
    });
    samples.setFieldValue("R_ABI", 42.0);
    ASSERT_TRUE(samples.post());
    EXPECT_EQ(stored("SELECT Autor || '|' || IDEstacion || '|' || R_ABI || '|' || Fecha FROM Tbl_Muestra WHERE ID=20"),
              "Rojas|2|42.0|marzo");
    EXPECT_EQ(samples.record().result("R_ABI"), QVariant(42.0)) << "read back as stored";

    ASSERT_TRUE(samples.edit());
    samples.setFieldValue("Fecha", "2025-12-31");
    // An invalid QVariant stores NULL, so the check yields 1 for R_ABI IS NULL.
    samples.setFieldValue("R_ABI", QVariant());
    ASSERT_TRUE(samples.post());
    EXPECT_EQ(stored("SELECT Fecha || '|' || (R_ABI IS NULL) FROM Tbl_Muestra WHERE ID=20"), "2025-12-31|1");
    EXPECT_THROW(samples.setFieldValue("Fecha", "no es fecha"), DatabaseError) << "only while editing";
}

TEST_F(SampleRecordsTest, TheFieldsAreTheTableAsItStands)
{
    // A database made before the campaigns, with a result column of its own.
    t.db().exec("DROP INDEX IX_Muestra_Campana");
    // SQLite refuses to drop a column that an index still uses, hence the DROP INDEX first.
    t.db().exec("ALTER TABLE Tbl_Muestra DROP COLUMN Campana");
    t.db().exec("ALTER TABLE Tbl_Muestra ADD COLUMN R_Propio DOUBLE");
    t.db().exec("UPDATE Tbl_Muestra SET R_Propio = 7 WHERE ID = 10");
    SampleRecords samples(t.db());
    samples.open();
    EXPECT_FALSE(samples.hasField("Campana"));
    EXPECT_THROW(samples.fieldValue("Campana"), DatabaseError);
    EXPECT_TRUE(samples.resultColumns().contains("R_Propio"));
    EXPECT_EQ(samples.fieldValue("R_Propio"), QVariant(7.0));

    // Each pair is a column and its header. The 7.0 in R_Propio shows as "7", and Campana, gone
    // from the table, yields an invalid QVariant.
    TypedRecordsModel<SampleRecord> model(&samples, {{"CodMuestra", "CÓDIGO"}, {"R_Propio", "PROPIO"}, {"Campana", "X"}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)), QVariant("7"));
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid()) << "a column the table lacks shows nothing";
}
