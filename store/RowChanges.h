#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;

// The rows an edit touched, by table: the value of each row's key (its ID), and which
// of the table's columns took another value, so that whoever shows only some columns
// can tell whether it must read them again. A row added or removed counts as every
// column changed.
struct ChangedRows {
    QHash<QString, QSet<qint64>> byTable;    // table name as stored -> keys
    QHash<QString, QSet<QString>> columns;   // table name as stored -> column names, lower case

    bool isEmpty() const { return byTable.isEmpty(); }
    QSet<qint64> of(const QString& table) const { return byTable.value(table); }
    void add(const QString& table, qint64 key) { byTable[table].insert(key); }
    void addColumn(const QString& table, const QString& column) { columns[table].insert(column.toLower()); }
    // Whether a row of the table may hold another value in any of these columns now.
    // Rows of a table whose columns are not known (a source that tells only the
    // keys) may have changed in any column.
    bool changedAny(const QString& table, const QStringList& anyOf) const;
    // Adds another edit's rows and columns to these.
    void merge(const ChangedRows& other);
};

// Records every row that statements on one connection insert, change or delete while it
// lives, every table included, whether or not they ran inside a transaction. The record
// holds each row as it was before its first change and is compared with the row as it
// stands when asked, so a row changed and changed back, or written inside a transaction
// that was rolled back, counts as untouched.
class RowChangeRecorder {
public:
    explicit RowChangeRecorder(sqlite3* connection);
    ~RowChangeRecorder();
    RowChangeRecorder(const RowChangeRecorder&) = delete;
    RowChangeRecorder& operator=(const RowChangeRecorder&) = delete;

    // Every change from the recorder's start to now, as one change set (empty when
    // nothing changed): for each row its values before and after.
    QByteArray changes() const;

private:
    struct Session;
    std::unique_ptr<Session> session;
};

// The change set that takes the rows back from "after" to "before".
QByteArray InvertedChanges(const QByteArray& changes);

// The names of tables' columns on one connection, read once for each state of its
// schema (a change set numbers a row's columns; their names are the table's).
class ColumnNamesCache {
public:
    // Forgets what was read when the connection or its schema is not the one it was
    // read from.
    void follow(sqlite3* connection);
    // The table's column names in lower case, in the order change sets number them;
    // empty when the table is not there.
    const QStringList& of(const char* table);

private:
    sqlite3* connection = nullptr;
    int schemaVersion = -1;
    QHash<QString, QStringList> names;
};

// The tables and keys of the rows a change set touches. With the connection the
// change set was recorded on, the columns it changed too, by their names there
// (read through `cache` when given, so that a history of edits does not read them
// for every edit).
ChangedRows RowsOf(const QByteArray& changes, sqlite3* connection = nullptr, ColumnNamesCache* cache = nullptr);

// Writes a change set as one unit. Every row must stand exactly as the change set found
// it (a row to change or delete holding the values it had, a row to add not there yet):
// at the first row that does not, nothing is written and the outcome says which table
// and row it was.
struct ApplyOutcome {
    bool applied = false;
    QString conflictTable; // where a row did not stand as expected
    qint64 conflictKey = 0;
    QString error;         // an engine failure, with its message
};
ApplyOutcome ApplyChanges(sqlite3* connection, const QByteArray& changes);
