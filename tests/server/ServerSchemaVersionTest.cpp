/*
 * Tests how CheckSchema treats the schema version stored in hidroval_schema. An earlier version is
 * brought up to date in place through the owner's connection, a user without the rights to change
 * the schema gets a message and the version stays put, and a newer version is refused.
 * makeVersionOne builds the earlier state from a current database by dropping hidroval_fold and
 * setting the version to 1. failureOf turns CheckSchema's DatabaseError into its message.
 */
#include "store/PgConnection.h"
#include "store/ServerDatabase.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

namespace {

// A database as version 1 of the schema left it: without the search folding.
void makeVersionOne(const PgConnection& connection)
{
    // Starts from a fully current database and removes only what version 1 lacked, so the upgrade
    // path under test is the one from 1.
    ServerDatabase::Initialize(connection);
    connection.exec(QStringLiteral("DROP FUNCTION hidroval_fold(text)"));
    connection.exec(QStringLiteral("UPDATE hidroval_schema SET version = 1"));
    ASSERT_EQ(ServerDatabase::SchemaVersion(connection), 1);
}

// Returns an empty string when CheckSchema passes; only DatabaseError is caught, so any other
// exception fails the test.
QString failureOf(const PgConnection& connection)
{
    try {
        ServerDatabase::CheckSchema(connection);
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(ServerSchemaVersion, AnEarlierDatabaseIsBroughtUpToDateWhenChecked)
{
    TestServerDatabase database;
    makeVersionOne(database.connection());
    // The upgrade is a side effect of the check; no separate call brings the database up to date.
    ServerDatabase::CheckSchema(database.connection());
    EXPECT_EQ(ServerDatabase::SchemaVersion(database.connection()), ServerDatabase::CurrentSchemaVersion);
    // The fold lower-cases letter by letter, accents kept: "ÁRBOL" becomes "árbol", and the Greek
    // "ΟΔΟΣ" becomes "οδοσ" with a plain σ at the end.
    EXPECT_EQ(database.connection().scalar(QStringLiteral("SELECT hidroval_fold($1)"), {QString::fromUtf8("ÁRBOL ΟΔΟΣ")}),
              QString::fromUtf8("árbol οδοσ"));
    // Once upgraded, a second check must neither throw nor find any work to do.
    EXPECT_EQ(failureOf(database.connection()), QString()) << "a second check finds nothing to do";
}

TEST(ServerSchemaVersion, AUserWhoMayNotChangeTheSchemaIsToldWhoCan)
{
    const QString role = QStringLiteral("lector_version");
    // Roles are shared by the whole server, so a role left over from a run that stopped early
    // would make CREATE ROLE fail.
    TestServer::admin().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    TestServer::admin().exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    {
        TestServerDatabase database;
        makeVersionOne(database.connection());
        // The role gets SELECT only: it can read the stored version but cannot create the function
        // or update the table.
        database.connection().exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role));
        {
            PgConnection reader(database.uri(role));
            const QString message = failureOf(reader);
            EXPECT_TRUE(message.contains(QStringLiteral("no puede ponerla al día"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("propietario"))) << message.toStdString();
        }
        // Read through the owner's connection after the refused check: the version is still 1.
        EXPECT_EQ(ServerDatabase::SchemaVersion(database.connection()), 1) << "nothing changed";
    }
    TestServer::admin().exec(QStringLiteral("DROP ROLE %1").arg(role));
}

TEST(ServerSchemaVersion, ANewerDatabaseIsRefused)
{
    TestServerDatabase database;
    ServerDatabase::Initialize(database.connection());
    // One above CurrentSchemaVersion, passed as a parameter so the test follows whatever the
    // current version is.
    database.connection().exec(QStringLiteral("UPDATE hidroval_schema SET version = $1"),
                               {ServerDatabase::CurrentSchemaVersion + 1});
    const QString message = failureOf(database.connection());
    EXPECT_TRUE(message.contains(QStringLiteral("más reciente"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Actualice el programa"))) << message.toStdString();
}
