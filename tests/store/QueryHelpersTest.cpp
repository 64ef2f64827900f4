/*
 * Checks the query helpers on a TestDatabase. QueryFirstValue gives the first column of the first
 * row as text for statements it takes for a SELECT, and runs anything else as a command that
 * answers empty. MaxIdOf gives a table's largest ID, and FillDistinctValues lists a column's
 * distinct values. Each helper throws DatabaseError on a statement that fails.
 */
#include "store/QueryHelpers.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

// A statement counts as a SELECT only when its first six characters spell SELECT in any case.
// Leading blanks make it a command, whose answer is empty. No row and a NULL value also give an
// empty string.
TEST(QueryFirstValue, SelectTestLooksAtTheFirstSixCharactersOnly)
{
    TestDatabase t;
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (7, 'RIO-7')");
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT Codigo FROM Tbl_Estaciones WHERE ID=7", "RIO-7"},
        {"select Codigo FROM Tbl_Estaciones WHERE ID=7", "RIO-7"},
        {"SeLeCt Codigo FROM Tbl_Estaciones WHERE ID=7", "RIO-7"},
        {"SELECT Codigo FROM Tbl_Estaciones WHERE ID=8", ""},  // no row
        {"SELECT Nombre FROM Tbl_Estaciones WHERE ID=7", ""},  // NULL
        {"  SELECT Codigo FROM Tbl_Estaciones WHERE ID=7", ""}, // blanks: run as a command
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryFirstValue(t.db(), c.sql).toStdString(), c.expected) << c.sql;
}

TEST(QueryFirstValue, CommandsRunAndAnswerEmpty)
{
    TestDatabase t;
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'A'), (2, 'B')");
    // The DELETE answers empty, and the count afterwards, 2 - 1 = 1, shows it did run.
    EXPECT_EQ(QueryFirstValue(t.db(), "DELETE FROM Tbl_Estaciones WHERE ID=?", {1}), QString());
    EXPECT_EQ(QueryFirstValue(t.db(), "SELECT count(*) FROM Tbl_Estaciones"), QStringLiteral("1"));
}

TEST(QueryFirstValue, ValuesAreBoundNotPasted)
{
    TestDatabase t;
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'O''Brien')");
    // The match with "o'brien" shows Codigo compares without regard to case.
    EXPECT_EQ(QueryFirstValue(t.db(), "SELECT ID FROM Tbl_Estaciones WHERE Codigo=?", {QStringLiteral("o'brien")}),
              QStringLiteral("1"));
    // The quote trick is bound as a plain value, so it matches no code and gives an empty answer.
    EXPECT_EQ(QueryFirstValue(t.db(), "SELECT ID FROM Tbl_Estaciones WHERE Codigo=?",
                              {QStringLiteral("x' OR '1'='1")}),
              QString());
}

TEST(QueryFirstValue, FailingStatementRaises)
{
    TestDatabase t;
    EXPECT_THROW(QueryFirstValue(t.db(), "SELECT nothing FROM NoSuchTable"), DatabaseError);
}

TEST(MaxIdOf, EmptyTableGivesZeroOtherwiseTheLargest)
{
    TestDatabase t;
    // An empty table gives 0. After IDs 3, 41 and 12 are inserted, the answer is 41.
    EXPECT_EQ(MaxIdOf(t.db(), "Tbl_Muestra"), 0);
    t.db().exec("INSERT INTO Tbl_Muestra (ID) VALUES (3), (41), (12)");
    EXPECT_EQ(MaxIdOf(t.db(), "Tbl_Muestra"), 41);
    // A table name carrying a second statement is refused with DatabaseError.
    EXPECT_THROW(MaxIdOf(t.db(), "Tbl_Muestra; DROP TABLE Tbl_Muestra"), DatabaseError);
}

TEST(FillDistinctValues, EachValueOnceWithoutNullIgnoringCase)
{
    TestDatabase t;
    // Three spellings of Núñez count once and the NULL is left out, so two values remain.
    t.db().exec("INSERT INTO Tbl_Muestra (ID, Autor) VALUES (1,'Núñez'),(2,'Pérez'),(3,NULL),(4,'Núñez'),(5,'NÚÑEZ')");
    const QStringList authors = FillDistinctValues(t.db(), "Tbl_Muestra", "Autor");
    ASSERT_EQ(authors.size(), 2);
    // Which spelling of Núñez is kept is not fixed, so it is compared case-folded.
    EXPECT_EQ(authors[0].toCaseFolded(), QStringLiteral("núñez"));
    EXPECT_EQ(authors[1], QStringLiteral("Pérez"));

    // The overload that fills a given list replaces its contents, so an empty table leaves it
    // empty, not "stale".
    QStringList list{QStringLiteral("stale")};
    t.db().exec("DELETE FROM Tbl_Muestra");
    FillDistinctValues(t.db(), "Tbl_Muestra", "Autor", list);
    EXPECT_TRUE(list.isEmpty());
}

