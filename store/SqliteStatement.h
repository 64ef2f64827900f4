#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>

#include "store/NativeConnection.h"
#include "store/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;
class Database;

// One statement prepared straight on the connection's SQLite handle, for loops over
// many rows or many runs, where QtSql's per-value bookkeeping (named placeholders,
// QVariant lists) costs more than the work itself. A value read back is converted
// as QtSql converts it (an integer is a qint64, a real a double, text a QString, a
// blob a QByteArray), so a result never depends on which way it was read. Every
// failure raises DatabaseError with the engine's message.
// On a server database the statement runs on the server's session instead: its "?"
// placeholders become the server's, its rows are read whole when it runs, and values
// read back look as the file's would (booleans as 0/1, dates as ISO text).
class SqliteStatement {
public:
    SqliteStatement(const Database& db, const QString& sql);
    // On either kind of connection: the program's own or a read connection of a
    // thread's own (NativeReadConnection).
    SqliteStatement(const NativeConnection& connection, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Placeholders count from 0, as in QSqlQuery::bindValue.
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString& value);    // a null QString binds NULL
    void bindBlob(int index, const QByteArray& value); // a null QByteArray binds NULL;
                                                       // kept by reference until reset()

    // Moves to the next row: false when there is none. The first call after reset()
    // runs the statement.
    bool next();
    // Runs a statement that returns no rows, then resets it for the next run.
    void run();
    // Ends the current run and clears the bound values.
    void reset();
    // The row key of the last row inserted on the connection.
    qint64 lastInsertId() const;

    // The kind of a column's value in the current row, as the engine stores it.
    using Kind = StoredValue::Kind;
    // A column's value taken whole in one call (the bytes stay valid until the next
    // step or conversion of that column).
    using Value = StoredValue;

    Kind type(int column) const;
    // How many columns each row of the statement has.
    int columnCount() const;
    bool isNull(int column) const;
    bool isInteger(int column) const;
    qint64 int64(int column) const; // of an integer value
    // Any value as a real, converted by the engine's own rules (text by its leading
    // number, NULL as 0).
    double real(int column) const;
    QVariant value(int column) const;
    // As value(column).toDouble() / .toBool() / .toString(), without a QVariant for
    // the usual integer, real and NULL values.
    double toDouble(int column) const;
    bool toBool(int column) const;
    QString toString(int column) const;
    // Appends a text value to `text` without a QString of its own.
    void appendText(int column, QString& text) const;
    // A text value as the engine stores it (UTF-8), valid until the next step or
    // conversion of that column.
    QByteArrayView utf8Text(int column) const;
    // The whole value of a column, for loops that ask a column several things (its
    // kind, its number or text, its length) at the cost of one call into the engine.
    Value columnValue(int column) const;

private:
    void check(int rc) const;
    sqlite3* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
    struct OnServer;
    std::unique_ptr<OnServer> served;
};
