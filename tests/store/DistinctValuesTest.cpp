// The author pick list found by seeking from one author to the next lists what the
// GROUP BY over every sample lists, letter case and accents folded alike.
#include "store/DistinctValues.h"
#include "store/QueryHelpers.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(DistinctValuesBySeeking, ListsWhatGroupByLists)
{
    const QList<QStringList> cases = {
        {},
        {"Ana"},
        {"ana", "ANA", "Ana", "Bea"},               // one group, shown as its first row
        {"Ángel", "ángel", "angel", "ÁNGEL"},       // folded by the Unicode collation
        {"Zoe", "", "zoe", "Ñandú", "ñandú", "Nora"}, // the empty author is listed
        {"10", "9", "b", "B", "a"},
    };
    for (const QStringList& authors : cases) {
        TestDatabase t;
        int id = 0;
        for (const QString& a : authors)
            t.db().exec("INSERT INTO Tbl_Muestra (ID, Autor) VALUES (?, ?)", {++id, a});
        t.db().exec("INSERT INTO Tbl_Muestra (ID, Autor) VALUES (?, NULL)", {++id});
        EXPECT_EQ(DistinctValuesBySeeking(t.db(), "Tbl_Muestra", "Autor"),
                  FillDistinctValues(t.db(), "Tbl_Muestra", "Autor"))
            << authors.join(',').toStdString();
    }
}

// Values stored as something other than text (bytes written by another program) are
// listed as QtSql lists them.
TEST(DistinctValuesBySeeking, ValuesThatAreNoTextListAsGroupByLists)
{
    const QStringList inserts = {
        "(1, X'41'), (2, 'A'), (3, 'b')",
        "(1, 'a'), (2, X'C3B1'), (3, 'z')",
        "(1, X'')",
    };
    for (const QString& rows : inserts) {
        TestDatabase t;
        t.db().exec("INSERT INTO Tbl_Muestra (ID, Autor) VALUES " + rows);
        EXPECT_EQ(DistinctValuesBySeeking(t.db(), "Tbl_Muestra", "Autor"),
                  FillDistinctValues(t.db(), "Tbl_Muestra", "Autor"))
            << rows.toStdString();
    }
}

} // namespace
