// Preparing a server database for the program and checking one before use.
#include "store/Database.h"
#include "store/DatabaseError.h"
#include "store/PgConnection.h"
#include "store/ServerDatabase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <functional>

namespace {

// Runs the action and returns the message of the DatabaseError it throws, or an empty string if it
// completes; any other exception passes through and fails the test.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

} // namespace

// Prepares an empty server database, checks that it reports itself current and editable, then
// compares it with the starter file table by table.
TEST(ServerDatabaseTest, APreparedDatabaseHoldsTheStarterFilesReferenceData)
{
    TestServerDatabase server;
    PgConnection& c = server.connection();
    ServerDatabase::Initialize(c);
    EXPECT_EQ(ServerDatabase::SchemaVersion(c), ServerDatabase::CurrentSchemaVersion);
    EXPECT_NO_THROW(ServerDatabase::CheckSchema(c));
    EXPECT_TRUE(ServerDatabase::CanEdit(c));

    TestDatabase file;
    // Each listed table must hold as many rows on the server as in the file; SCOPED_TRACE names
    // the table when a count differs.
    for (const char* table : {"Tbl_Taxones", "Tbl_ConvNombres", "Dic_Paises", "Tbl_Docs", "Tbl_Estaciones", "Tbl_Muestra",
                              "Tbl_MuestraDat"}) {
        SCOPED_TRACE(table);
        // The file is queried with the mixed-case name and the server with the same name unquoted,
        // which PostgreSQL folds to lower case.
        QSqlQuery q = file.db().exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        q.next();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toLongLong(),
                  q.value(0).toLongLong());
    }
    // The scores and flags as the file has them.
    QSqlQuery q = file.db().exec(QStringLiteral("SELECT SUM(IMEERA_ABI), SUM(EsEPT), SUM(EsTolerant) FROM Tbl_Taxones"));
    q.next();
    // The server's flag columns are cast to int so that sum counts the true rows, giving a number
    // comparable with the file's sums.
    const PgResult r = c.exec(QStringLiteral("SELECT sum(imeera_abi), sum(esept::int), sum(estolerant::int) FROM tbl_taxones"));
    // The score sum is floating point, so it is compared within a few units in the last place
    // rather than exactly.
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), q.value(0).toDouble());
    EXPECT_EQ(r.value(0, 1).toLongLong(), q.value(1).toLongLong());
    EXPECT_EQ(r.value(0, 2).toLongLong(), q.value(2).toLongLong());
    // The saved queries answer.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM que_taxones")).toLongLong(),
              c.scalar(QStringLiteral("SELECT count(*) FROM tbl_taxones")).toLongLong());
}

// Initialize on an already prepared database must throw with its message and must not drop or
// refill the tables.
TEST(ServerDatabaseTest, PreparingTwiceChangesNothingAndSaysSo)
{
    TestServerDatabase server;
    PgConnection& c = server.connection();
    ServerDatabase::Initialize(c);
    // This row marks the tables: had the second Initialize rebuilt them, the count below would be
    // 0 instead of 1.
    c.exec(QStringLiteral("INSERT INTO tbl_estaciones (codigo) VALUES ('CHACO-14')"));
    EXPECT_TRUE(messageOf([&] { ServerDatabase::Initialize(c); }).contains(QStringLiteral("ya tiene las tablas de HIDROVAL")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tbl_estaciones")).toLongLong(), 1);
}

TEST(ServerDatabaseTest, UnusableDatabasesAreRefusedWithWhatToDo)
{
    TestServerDatabase server;
    PgConnection& c = server.connection();
    // Not prepared.
    EXPECT_TRUE(messageOf([&] { ServerDatabase::CheckSchema(c); }).contains(QStringLiteral("hidroval-cli init-db")));

    // A user who may not create tables: nothing is made, and the message says who can.
    const QString role = QStringLiteral("r_") + server.name();
    // The role name carries the test database's name, so each test database gets its own role;
    // creating a role needs the admin connection.
    TestServer::admin().exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    // Without this revoke, a server that grants CREATE on public to every role would let the new
    // role create tables and the refusal would not happen.
    c.exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    {
        PgConnection restricted(server.uri(role));
        const QString message = messageOf([&] { ServerDatabase::Initialize(restricted); });
        EXPECT_TRUE(message.contains(QStringLiteral("no puede crear tablas"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("GRANT CREATE ON SCHEMA public"))) << message.toStdString();
    }
    // Read through the owner's connection: version 0 shows the refused Initialize left no schema
    // behind.
    EXPECT_EQ(ServerDatabase::SchemaVersion(c), 0);

    // Made by a newer version of the program.
    ServerDatabase::Initialize(c);
    // Raising the stored version above what this program knows makes the database look like one
    // made by a newer program.
    c.exec(QStringLiteral("UPDATE hidroval_schema SET version = version + 1"));
    const QString newer = messageOf([&] { ServerDatabase::CheckSchema(c); });
    EXPECT_TRUE(newer.contains(QStringLiteral("versión más reciente"))) << newer.toStdString();
    EXPECT_TRUE(newer.contains(QStringLiteral("Actualice el programa"))) << newer.toStdString();
    TestServer::admin().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
}

// Equality on codigo ignores case but not accents: 'chaco-14' finds 'CHACO-14', 'RÍO' finds only
// 'río', and 'rio' finds only 'Rio', so each count is 1.
TEST(ServerDatabaseTest, TextComparesIgnoringCaseButNotAccents)
{
    TestServerDatabase server;
    PgConnection& c = server.connection();
    ServerDatabase::Initialize(c);
    for (const char* code : {"CHACO-14", "río", "Rio"})
        c.exec(QStringLiteral("INSERT INTO tbl_estaciones (codigo) VALUES ($1)"), {QString::fromUtf8(code)});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tbl_estaciones WHERE codigo = 'chaco-14'")).toLongLong(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tbl_estaciones WHERE codigo = 'RÍO'")).toLongLong(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tbl_estaciones WHERE codigo = 'rio'")).toLongLong(), 1);
}
