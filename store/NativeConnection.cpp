#include "store/NativeConnection.h"

#include "store/Database.h"
#include "store/NativeReadConnection.h"

#include <sqlite3.h>

NativeConnection::NativeConnection(const Database& db) : handle(db.isOpen() ? db.handle() : nullptr)
{
}

NativeConnection::NativeConnection(const NativeReadConnection& connection) : handle(connection.handle())
{
}

bool NativeConnection::inTransaction() const
{
    return handle && sqlite3_get_autocommit(handle) == 0;
}
