// The stations table read whole: the pictures left out of its columns, a table with
// no rows or no table at all, and the two key ranges that split its rows between them.
#include "store/Database.h"
#include "store/StationTableReader.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

QList<qint64> KeysOf(TypedRowCursor rows)
{
    QList<qint64> keys;
    while (rows.next())
        keys << rows.value(0).integer;
    return keys;
}

TEST(StationTableReader, ColumnsWithoutPicturesAndAnEmptyTable)
{
    TestDatabase t;
    t.db().exec("DELETE FROM Tbl_Estaciones");
    const StationTableReader table(t.db());
    const QStringList columns = table.columnsWithoutPictures();
    EXPECT_TRUE(columns.contains("Nombre"));
    EXPECT_FALSE(columns.contains("ImgMapaSituacion")) << "a picture column";
    EXPECT_EQ(table.keySpan(), std::nullopt);
    EXPECT_EQ(table.stationCount(), 0);
    EXPECT_FALSE(table.rows(columns).next());

    t.db().exec("DROP TABLE Tbl_Estaciones");
    EXPECT_TRUE(StationTableReader(t.db()).columnsWithoutPictures().isEmpty());
}

TEST(StationTableReader, KeyRangesSplitTheRowsInKeyOrder)
{
    TestDatabase t;
    t.db().exec("DELETE FROM Tbl_Estaciones");
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Nombre) VALUES (40, 'D'), (3, 'A'), (17, 'B'), (18, 'C')");
    t.db().close();
    // Read on a connection of its own, as a thread reads one half.
    const StationTableReader table(t.path());
    EXPECT_EQ(table.keySpan(), std::make_pair(qint64(3), qint64(40)));
    const QStringList id{"ID"};
    EXPECT_EQ(KeysOf(table.rows(id, StationTableReader::Keys::UpTo, 17)), (QList<qint64>{3, 17}));
    EXPECT_EQ(KeysOf(table.rows(id, StationTableReader::Keys::After, 17)), (QList<qint64>{18, 40}));
    EXPECT_EQ(KeysOf(table.rows(id)).size(), 4);
    EXPECT_FALSE(table.inTransaction());
    EXPECT_ANY_THROW(table.rows({"Nombre; DROP TABLE Tbl_Muestra"})) << "only plain names reach the statement";
}

} // namespace
