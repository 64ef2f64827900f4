/*
 * Supplies the tests' PostgreSQL server. host() takes the socket folder from HIDROVAL_TEST_PGHOST
 * or, when it is empty, starts a private server with the source tree's test-postgres.sh script on
 * first call. uri() builds socket URIs on that host, and admin() keeps one connection to the
 * postgres database. Each TestServerDatabase creates its own database through admin(), connects on
 * demand and drops it at its end.
 */
#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>
#include <stdexcept>

namespace {

QString sourceDir()
{
    const QByteArray dir = qgetenv("HIDROVAL_SOURCE_DIR");
    // With the variable empty, it falls back to the source folder given at build time.
    return dir.isEmpty() ? QStringLiteral(HIDROVAL_TEST_SOURCE_DIR) : QString::fromLocal8Bit(dir);
}

// A server started by this process, stopped when the process ends.
struct OwnServer {
    QString dir;
    OwnServer()
    {
        dir = QDir::tempPath() + QStringLiteral("/hidroval-test-pg-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QProcess start;
        start.start(sourceDir() + QStringLiteral("/scripts/test-postgres.sh"), {QStringLiteral("start"), dir});
        if (!start.waitForFinished(120000) || start.exitCode() != 0)
            throw std::runtime_error("no se pudo iniciar el servidor PostgreSQL de prueba: "
                                     + start.readAllStandardError().toStdString());
    }
    ~OwnServer()
    {
        QProcess::execute(sourceDir() + QStringLiteral("/scripts/test-postgres.sh"), {QStringLiteral("stop"), dir});
    }
};

} // namespace

namespace TestServer {

QString host()
{
    const QByteArray given = qgetenv("HIDROVAL_TEST_PGHOST");
    if (!given.isEmpty())
        return QString::fromLocal8Bit(given);
    // The server starts on the first call and stops at process exit; a failed start throws.
    static OwnServer server;
    return server.dir;
}

QString uri(const QString& database, const QString& user)
{
    return QStringLiteral("postgresql://%1@/%2?host=%3").arg(user, database, host());
}

PgConnection& admin()
{
    static PgConnection connection(uri(QStringLiteral("postgres")));
    return connection;
}

} // namespace TestServer

TestServerDatabase::TestServerDatabase()
    : databaseName(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16))
{
    TestServer::admin().exec(QStringLiteral("CREATE DATABASE %1").arg(databaseName));
}

TestServerDatabase::~TestServerDatabase()
{
    // Closes this object's own connection before the drop; FORCE ends any others, and the catch
    // keeps the destructor from throwing.
    own.reset();
    try {
        TestServer::admin().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName));
    } catch (...) {
    }
}

PgConnection& TestServerDatabase::connection()
{
    if (!own)
        own = std::make_unique<PgConnection>(uri());
    return *own;
}
