#include "store/NativeReadConnection.h"

#include <sqlite3.h>

namespace {

// As long as the program's own connection waits for a lock.
constexpr int BusyTimeoutMs = 2000;

} // namespace

NativeReadConnection::NativeReadConnection(const QString& file)
{
    const QByteArray name = file.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(connection);
        connection = nullptr;
        throw DatabaseError(message);
    }
    sqlite3_busy_timeout(connection, BusyTimeoutMs);
    // Pages read straight from the file's mapping rather than copied through a page
    // cache of the connection's own, which would start empty each time. The file
    // cannot shrink under a reading: the reading's lock keeps writers from committing.
    sqlite3_exec(connection, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
}

NativeReadConnection::~NativeReadConnection()
{
    sqlite3_close(connection);
}
