#pragma once

struct sqlite3;
class PgConnection;
class Database;
class NativeReadConnection;

// An engine connection lent to native statements (SqliteStatement): the program's own
// (Database) or a read connection of a thread's own (NativeReadConnection), so that
// one reading runs on either. It owns nothing: the connection it names outlives it.
// A closed Database lends no connection (isOpen() is false).
class NativeConnection {
public:
    NativeConnection(const Database& db); // implicit: a Database is lent as it is
    NativeConnection(const NativeReadConnection& connection);

    bool isOpen() const { return handle != nullptr || server != nullptr; }
    // Whether a transaction is under way on the connection: what it reads then may
    // not be committed, and no other connection sees it.
    bool inTransaction() const;

private:
    friend class SqliteStatement;
    sqlite3* handle = nullptr;
    // On a server database, its session: the statements run there instead.
    const PgConnection* server = nullptr;
};
