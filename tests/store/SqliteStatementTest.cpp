// Texts read straight from the engine are the texts QtSql reads, byte for byte, for
// every kind of stored text: plain ASCII, well-formed UTF-8 of every length, and
// bytes that are no UTF-8 at all.
#include "store/SqliteStatement.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

TEST(SqliteStatement, TextsAsQtSqlReadsThem)
{
    TestDatabase t;
    const char* const stored[] = {
        "''",
        "'Estacion 12'",
        "'Estación 12 ñandú'",
        "'Σίσυφος ǆ ﬁ'",
        "'𝄞 and 😀'",               // outside the BMP: surrogate pairs
        "CAST(x'41004200' AS TEXT)",  // a NUL inside
        "CAST(x'EFBFBE41' AS TEXT)",  // U+FFFE, well-formed
        "CAST(x'EFBFBF' AS TEXT)",    // U+FFFF
        "CAST(x'EFBBBF41' AS TEXT)",  // a byte order mark first
        "CAST(x'C3' AS TEXT)",        // a sequence cut short
        "CAST(x'41FF42' AS TEXT)",    // a byte no UTF-8 has
        "CAST(x'C0AF' AS TEXT)",      // an overlong '/'
        "CAST(x'EDA080' AS TEXT)",    // a surrogate written as UTF-8
        "CAST(x'F4908080' AS TEXT)",  // past U+10FFFF
        "CAST(x'80E282AC' AS TEXT)",  // a stray continuation byte, then '€'
        "CAST(x'C280DFBF' AS TEXT)",  // the first and last two-byte characters
        "CAST(x'C3A9C3' AS TEXT)",    // 'é', then a sequence cut short
        "CAST(x'C3A9C328' AS TEXT)",  // 'é', then a lead byte without its continuation
    };
    for (const char* s : stored) {
        SCOPED_TRACE(s);
        const QString sql = QStringLiteral("SELECT %1").arg(QLatin1String(s));
        QSqlQuery expected = t.db().exec(sql);
        ASSERT_TRUE(expected.next());
        const QString text = expected.value(0).toString();

        SqliteStatement read(t.db(), sql);
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.toString(0), text);
        EXPECT_EQ(read.value(0), expected.value(0));
        EXPECT_EQ(read.toString(0).isNull(), text.isNull());
        EXPECT_EQ(read.value(0).isNull(), expected.value(0).isNull());
        QString appended = QStringLiteral("x");
        read.appendText(0, appended);
        EXPECT_EQ(appended, QStringLiteral("x") + text);
    }
}

// A column's whole value read in one call gives the kind the engine stores and the
// value of that kind, as the single-purpose readers give them.
TEST(SqliteStatement, ColumnValueTellsKindAndContents)
{
    using Kind = SqliteStatement::Kind;
    TestDatabase t;
    SqliteStatement read(t.db(), QStringLiteral("SELECT -9007199254740993, 2.5, 'Estación', x'00FF', NULL, ''"));
    ASSERT_TRUE(read.next());
    const Kind kinds[] = {Kind::Integer, Kind::Real, Kind::Text, Kind::Blob, Kind::Null, Kind::Text};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(read.type(c), kinds[c]);
        EXPECT_EQ(read.columnValue(c).kind, kinds[c]);
    }
    EXPECT_EQ(read.columnValue(0).integer, Q_INT64_C(-9007199254740993));
    EXPECT_EQ(read.columnValue(1).real, 2.5);
    EXPECT_EQ(read.columnValue(2).view(), QByteArrayView("Estaci\xc3\xb3n"));
    EXPECT_EQ(read.columnValue(3).view(), QByteArrayView("\x00\xff", 2));
    EXPECT_EQ(read.columnValue(4).size, 0);
    EXPECT_EQ(read.columnValue(5).size, 0);
}

} // namespace
