#include "store/QueryHelpers.h"
#include "store/UnicodeCollation.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

TEST(UnicodeText, EqualityAndGroupingFoldAccentedCapitals)
{
    TestDatabase t;
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre) VALUES (1, 'ÁREA-Ñ', 'Río Güiza')");
    struct Case {
        const char* sql;
        const char* value;
        const char* expected;
    } cases[] = {
        {"SELECT ID FROM Tbl_Estaciones WHERE Codigo = ?", "área-ñ", "1"},
        {"SELECT ID FROM Tbl_Estaciones WHERE Nombre = ?", "RÍO GÜIZA", "1"},
        {"SELECT ID FROM Tbl_Estaciones WHERE Nombre LIKE ?", "%güi%", "1"},
        {"SELECT ID FROM Tbl_Estaciones WHERE Nombre LIKE ?", "r_o %", "1"},
        {"SELECT ID FROM Tbl_Estaciones WHERE Nombre LIKE ?", "%guiza", ""}, // accents are not removed
        {"SELECT upper(Nombre) FROM Tbl_Estaciones WHERE ID = ?", "1", "RÍO GÜIZA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryFirstValue(t.db(), c.sql, {QString::fromUtf8(c.value)}).toStdString(), c.expected) << c.sql;
}

TEST(UnicodeText, LikeMatcher)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"%idae", "Baetidae", true},     {"%IDAE%", "baetidae", true}, {"b_etidae", "Baetidae", true},
        {"%veliidae%", "Mesoveliidae", true}, {"veliidae", "Mesoveliidae", false}, {"", "", true},
        {"%", "", true},                  {"a%b%c", "aXXbYYc", true},  {"a%b%c", "aXXbYY", false},
        {"ñ%", "Ñandú", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnicodeLikeMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " / " << c.text;
    EXPECT_TRUE(UnicodeLikeMatch(QStringLiteral("100!%"), QStringLiteral("100%"), QLatin1Char('!')));
    EXPECT_FALSE(UnicodeLikeMatch(QStringLiteral("100!%"), QStringLiteral("1000"), QLatin1Char('!')));
}
