/*
 * Builds the borrowed engine connection from a Database, taking its SQLite handle and server
 * session only while it is open, or from a NativeReadConnection, which has no server session.
 */
#include "store/NativeConnection.h"

#include "store/Database.h"
#include "store/PgConnection.h"

#include "store/Database.h"
#include "store/NativeReadConnection.h"

#include <sqlite3.h>

NativeConnection::NativeConnection(const Database& db)
    : handle(db.isOpen() ? db.handle() : nullptr), server(db.isOpen() ? db.serverConnection() : nullptr)
{
}

NativeConnection::NativeConnection(const NativeReadConnection& connection) : handle(connection.handle())
{
}

bool NativeConnection::inTransaction() const
{
    if (server)
        return server->inTransaction();
    // Without a server, SQLite turns autocommit off exactly while a transaction is open.
    return handle && sqlite3_get_autocommit(handle) == 0;
}
