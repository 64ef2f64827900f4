#pragma once
#include "store/PgConnection.h"

#include <QString>

#include <memory>

// The tests' PostgreSQL server: the one ctest started for the area (HIDROVAL_TEST_PGHOST
// names its socket folder) or, when a test program runs by itself, one it starts for
// its own lifetime. Everyone connects as the server's superuser "postgres".
namespace TestServer {
// The folder of the server's Unix socket.
QString host();
// A URI for a database on it, as a user would write it.
QString uri(const QString& database, const QString& user = QStringLiteral("postgres"));
// A connection to the server's maintenance database, for creating and dropping others.
PgConnection& admin();
} // namespace TestServer

// An empty database of its own on the tests' server, dropped at the end.
class TestServerDatabase {
public:
    TestServerDatabase();
    ~TestServerDatabase();
    TestServerDatabase(const TestServerDatabase&) = delete;
    TestServerDatabase& operator=(const TestServerDatabase&) = delete;

    QString name() const { return databaseName; }
    QString uri(const QString& user = QStringLiteral("postgres")) const { return TestServer::uri(databaseName, user); }
    // A connection as the superuser, opened on first use.
    PgConnection& connection();

private:
    QString databaseName;
    std::unique_ptr<PgConnection> own;
};
