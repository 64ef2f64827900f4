#pragma once
#include "store/DatabaseError.h"

#include <QString>

struct sqlite3;

// A read-only connection straight to SQLite, for a thread that reads one table beside
// the program's own connection and is gone a moment later: no QtSql connection to
// register, no check of the file (the program's connection made it), no functions.
// It sees what is committed, as any other connection does, and reads the file
// through a memory mapping. Failures raise DatabaseError with the engine's message.
class NativeReadConnection {
public:
    explicit NativeReadConnection(const QString& file);
    ~NativeReadConnection();
    NativeReadConnection(const NativeReadConnection&) = delete;
    NativeReadConnection& operator=(const NativeReadConnection&) = delete;

    sqlite3* handle() const { return connection; }

private:
    sqlite3* connection = nullptr;
};
