#pragma once
#include "store/DatabaseError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

// The rows a statement returned, converted from the server's text or binary form to
// the values the program keeps (integers as qlonglong, double precision as double,
// booleans, dates as QDate, timestamps as QDateTime, bytea as QByteArray, the rest as
// text; NULL as an invalid QVariant).
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* result);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    // -1 when the result has no such column (names compare ignoring letter case).
    int columnIndex(const QString& name) const;
    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    // The rows a command changed (INSERT, UPDATE, DELETE), 0 for others.
    qint64 affectedRows() const;

private:
    pg_result* result = nullptr;
};

// One connection to a PostgreSQL server through libpq. Every value is sent apart from
// the statement (as a parameter, never spliced into its text); every failure raises
// DatabaseError with a sentence that says what to do, the server's own text after it.
class PgConnection {
public:
    // conninfo: a libpq URI (postgresql://user@host:port/db?sslmode=...) or its
    // "key=value" keywords. A password comes from libpq's own sources (~/.pgpass,
    // PGPASSFILE, a service file), never from the program's settings. The wait for the
    // server is bounded (connect_timeout 10 s unless the string gives another).
    explicit PgConnection(const QString& conninfo);
    // A connection opened by someone else (QtSql's driver), lent for what only libpq
    // does; it is neither closed nor changed by this object.
    static std::unique_ptr<PgConnection> borrow(pg_conn* connection);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement; $1, $2... in its text take the values in order.
    PgResult exec(const QString& sql, const QVariantList& values = {}) const;
    // Runs statements given as text, with no values (a script of several).
    void execScript(const QString& script) const;
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;

    // Transactions nest as savepoints, as on the embedded store.
    void beginTransaction() const;
    void commit() const;
    void rollback() const;
    int transactionDepth() const { return depth; }
    // Whether a transaction is open on the session, whoever began it.
    bool inTransaction() const;

    // Sends rows to a table by COPY FROM STDIN in text form: each row's values in the
    // order of columns; NULL for invalid values, bytea in hex.
    void copyRows(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows) const;

    // LISTEN on a channel, and the notifications received since the last call.
    void listen(const QString& channel) const;
    struct Notification {
        QString channel;
        QString payload;
        int senderPid = 0;
    };
    std::vector<Notification> takeNotifications() const;
    // The connection's socket, to wait for notifications on.
    int socket() const;

    QString userName() const;
    QString databaseName() const;
    // The server's process for this connection (as pg_stat_activity names it).
    int backendPid() const;
    bool isAlive() const;

    pg_conn* handle() const { return conn; }

private:
    PgConnection() = default;
    pg_conn* conn = nullptr;
    bool owned = true;
    mutable int depth = 0;
};

// What every connection to a server asks for unless its string says otherwise: a
// bounded wait for the server, a dead network noticed within seconds, the program's
// name in the server's list of sessions.
struct ServerConnectionDefault {
    const char* keyword;
    const char* value;
};
inline constexpr ServerConnectionDefault ServerConnectionDefaults[] = {
    {"connect_timeout", "10"}, {"application_name", "HIDROVAL"}, {"keepalives", "1"},     {"keepalives_idle", "5"},
    {"keepalives_interval", "2"}, {"keepalives_count", "3"},      {"tcp_user_timeout", "15000"},
};

// What the user is told when a server cannot be reached (detail: libpq's words).
QString ServerConnectionFailure(const QString& detail);

// A statement written with "?" placeholders (as for the embedded store) in the
// server's "$1, $2..." form; a "?" inside quotes or a quoted name stays as it is.
QString ServerPlaceholders(const QString& sql);

// Keeps a transaction on a server connection open for its lifetime and rolls it back
// unless committed.
class PgTransaction {
public:
    explicit PgTransaction(const PgConnection& c) : connection(c) { connection.beginTransaction(); }
    ~PgTransaction()
    {
        if (!done) {
            try { connection.rollback(); } catch (...) {}
        }
    }
    void commit() { connection.commit(); done = true; }

private:
    const PgConnection& connection;
    bool done = false;
};

// Whether a SQLSTATE is one of the server's own (the error's class), for callers that
// tell a conflict from another failure.
class PgError : public DatabaseError {
public:
    PgError(const QString& message, const QString& sqlState) : DatabaseError(message), state(sqlState) {}
    QString sqlState() const { return state; }

private:
    QString state;
};
