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

TEST(UnicodeText, NoCaseOrdersAsADictionaryAndEqualsAsCaseFolding)
{
    TestDatabase t;
    struct Case {
        const char* left;
        const char* right;
        int expected; // sign of the comparison
    } cases[] = {
        {"á", "b", -1},  {"Z", "b", 1},   {"a", "á", -1},  {"ñ", "n", 1},   {"ñ", "o", -1},  {"ña", "nb", -1},
        {"", "-", -1},   {"-", "1", -1},  {"1", "a", -1},  {"10", "2", -1}, {"CHACO-14", "chaco-14", 0},
        {"ÁREA", "área", 0}, {"río", "rio", 1},
        // Where the dictionary would find two texts equal that differ once case is
        // folded, they stay apart, as before; and what folding makes equal stays equal.
        {"ß", "ss", 1},  {"e\xCC\x81", "é", -1}, {"ſ", "S", 0}, {"ẛ", "ṡ", 0},
    };
    for (const Case& c : cases) {
        const QString left = QString::fromUtf8(c.left), right = QString::fromUtf8(c.right);
        const QString sql = QStringLiteral("SELECT (? COLLATE NOCASE > ?) - (? COLLATE NOCASE < ?)");
        EXPECT_EQ(QueryFirstValue(t.db(), sql, {left, right, left, right}).toInt(), c.expected) << c.left << " / " << c.right;
        const int direct = CompareTextNoCase(left, right);
        EXPECT_EQ((direct > 0) - (direct < 0), c.expected) << c.left << " / " << c.right;
    }
}

TEST(UnicodeText, NoCaseIsATotalOrder)
{
    // Every text of one or two of these letters, sorted: each pair in the sorted list
    // must compare in that order, and equal exactly when case folding makes them equal.
    const QStringList letters = QString::fromUtf8("a á A Á s S ß ſ ẛ ṡ é E ñ Ñ - 1").split(QLatin1Char(' '))
                                << QString::fromUtf8("e\xCC\x81");
    QStringList texts = letters;
    for (const QString& a : letters)
        for (const QString& b : letters)
            texts << a + b;
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return CompareTextNoCase(a, b) < 0; });
    int faults = 0;
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const int c = CompareTextNoCase(texts.at(i), texts.at(j));
            const bool folded = QString::compare(texts.at(i), texts.at(j), Qt::CaseInsensitive) == 0;
            if (c > 0 || (c == 0) != folded || CompareTextNoCase(texts.at(j), texts.at(i)) != -c)
                ++faults;
        }
    EXPECT_EQ(faults, 0);
}
