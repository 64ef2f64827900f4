#pragma once
#include "store/DatabaseError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
class PgConnection;
// Only the store's own files see the engine's query types: what the store gives the
// layers above are records.
class QSqlDatabase;
class QSqlQuery;

// The program's one database connection: an SQLite file reached through QtSql, with
// Unicode case folding registered on it, or a team's database on a PostgreSQL server
// (QtSql's driver, with its libpq session lent for what only the server does). Every
// failure raises DatabaseError with the engine's own message.
class Database {
public:
    explicit Database(const QString& connectionName = QStringLiteral("hidroval"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the database named by a "key=value;" connection string. The file must
    // already exist and be an SQLite database: nothing is ever created in its place.
    // A server's connection string (ConnectionString::isServer) opens its database,
    // which must have been prepared for the program (hidroval-cli init-db).
    void open(const QString& connectionString);
    // Opens a server database from libpq's connection string (URI or keywords).
    void openServer(const QString& conninfo);
    // A read-only connection can never change the file: for work done beside the
    // program's own connection (an export in a thread of its own).
    enum class Access { ReadWrite, ReadOnly };
    void openFile(const QString& path, Access access = Access::ReadWrite);
    void close();
    bool isOpen() const;

    // The file's path; empty on a server.
    QString filePath() const { return path; }
    // Whether the database is on a PostgreSQL server rather than in a file.
    bool isServer() const { return server != nullptr; }
    // The server session QtSql's queries run on, for what only the server does (COPY,
    // notifications, row versions); null on a file.
    const PgConnection* serverConnection() const { return server.get(); }
    QSqlDatabase connection() const;
    sqlite3* handle() const;

    // Tells one opening of a database from any other, even of the same file by the
    // same object: 0 while closed.
    quint64 openingNumber() const { return opening; }
    // How many rows of a table were inserted, changed or deleted through this
    // connection since the table was first asked about here (0 then), rolled-back
    // changes included. What other connections write is not counted, nor is the
    // emptying of a whole table by one DELETE without WHERE (the engine drops its
    // pages without visiting the rows); a caller that keeps data read from the table
    // asks the engine's data_version and the row count for those.
    quint64 rowChanges(const QString& table) const;

    // A statement prepared on the connection, its values bound in order.
    QSqlQuery query(const QString& sql, const QVariantList& values = {}) const;
    // Prepares, binds and runs a statement; the query is positioned before its first row.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {}) const;
    // Runs one or more statements given as text, with no values.
    void execScript(const QString& script) const;

    // Transactions nest: one begun inside another is a savepoint of it, committed
    // into it or rolled back alone, so that an edit can hold in one transaction the
    // steps that each keep one of their own.
    void beginTransaction() const;
    void commit() const;
    void rollback() const;

    // Creates an empty database file with the schema (fails when the file exists).
    static void createFile(const QString& path);

    struct ChangeCounts;

private:
    void control(const QString& sql) const;
    QString name;
    QString path;
    quint64 opening = 0;
    mutable int transactionDepth = 0;
    std::unique_ptr<ChangeCounts> changes;
    std::unique_ptr<PgConnection> server;
};

// Opens the database a connection string names on a connection of its own, reads its
// stations table and closes it again: the program's own connection stays as it is.
// Raises DatabaseError with the engine's reason when the file cannot be used.
void ProbeDatabase(const QString& connectionString);

// Makes the compiled-in schema and reference data readable (":/store", ":/data").
void InitStoreResources();

// Keeps a transaction open for its lifetime and rolls it back unless committed.
class Transaction {
public:
    explicit Transaction(const Database& db) : db(db) { db.beginTransaction(); }
    ~Transaction()
    {
        if (!done) {
            try { db.rollback(); } catch (...) {}
        }
    }
    void commit() { db.commit(); done = true; }

private:
    const Database& db;
    bool done = false;
};
