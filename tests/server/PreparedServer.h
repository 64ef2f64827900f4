#pragma once
#include "store/PgConnection.h"
#include "store/ServerDatabase.h"
#include "tests/support/TestServer.h"

#include <QString>

#include <memory>

// Login roles are the server's, shared by every test database and every test program
// running at once: they are made under a lock of the maintenance database, once, and
// always in the same group ("campo1", "campo2" edit; "consulta1" only reads).
inline void EnsureLoginRole(const QString& name, const QString& group)
{
    PgConnection& admin = TestServer::admin();
    admin.exec(QStringLiteral("SELECT pg_advisory_lock(4207)"));
    try {
        admin.execScript(QStringLiteral("DO $$ BEGIN "
                                        "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'hidroval_lector') THEN "
                                        "CREATE ROLE hidroval_lector NOLOGIN; END IF; "
                                        "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'hidroval_editor') THEN "
                                        "CREATE ROLE hidroval_editor NOLOGIN; END IF; "
                                        "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                                        "CREATE ROLE %1 LOGIN IN ROLE %2; END IF; END $$")
                             .arg(name, group));
    } catch (...) {
        admin.exec(QStringLiteral("SELECT pg_advisory_unlock(4207)"));
        throw;
    }
    admin.exec(QStringLiteral("SELECT pg_advisory_unlock(4207)"));
}

// A HIDROVAL database of its own on the tests' server (schema without the reference
// data), with the rights an administrator gives, and connections as its people.
class PreparedServer {
public:
    PreparedServer()
    {
        ServerDatabase::CreateSchema(database.connection());
        EnsureLoginRole(QStringLiteral("campo1"), QStringLiteral("hidroval_editor"));
        EnsureLoginRole(QStringLiteral("campo2"), QStringLiteral("hidroval_editor"));
        EnsureLoginRole(QStringLiteral("consulta1"), QStringLiteral("hidroval_lector"));
        database.connection().execScript(ServerDatabase::RolesScript());
    }
    // The database's owner (the server's superuser).
    PgConnection& owner() { return database.connection(); }
    std::unique_ptr<PgConnection> as(const QString& user) const
    {
        return std::make_unique<PgConnection>(database.uri(user));
    }
    QString name() const { return database.name(); }
    QString uri(const QString& user = QStringLiteral("postgres")) const { return database.uri(user); }

private:
    TestServerDatabase database;
};
