// Database paths that do not read back as themselves when written bare into the
// "key=value;" connection string (found by fuzzing).
#include "store/ConnectionString.h"

#include <gtest/gtest.h>

TEST(ConnectionString, AnyPathReadsBackAsItself)
{
    const QString paths[] = {
        QStringLiteral("/datos/HIDROVAL.sqlite"),
        QStringLiteral("/datos/a;b.sqlite"),
        QStringLiteral("'x'"),
        QStringLiteral("\"comillas\".sqlite"),
        QStringLiteral("'\"ta Source=\"'"),
        QStringLiteral(" /con espacios/ "),
    };
    for (const QString& path : paths) {
        const QString cs = ConnectionString::forFile(path);
        EXPECT_EQ(ConnectionString::value(cs, QStringLiteral("Data Source")), path) << cs.toStdString();
        EXPECT_EQ(ConnectionString::value(cs, QStringLiteral("Provider")), QStringLiteral("SQLite"));
    }
    // Quoted values written by hand keep their ";" and lose their quotes.
    EXPECT_EQ(ConnectionString::value(QStringLiteral("Data Source=\"C:\\a;b.mdb\";Provider=x"), QStringLiteral("Data Source")),
              QStringLiteral("C:\\a;b.mdb"));
    EXPECT_EQ(ConnectionString::value(QStringLiteral("Data Source=\"C:\\a;b.mdb\";Provider=x"), QStringLiteral("provider")),
              QStringLiteral("x"));
}
