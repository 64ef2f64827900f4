#include "store/RowChanges.h"
#include "store/DatabaseError.h"

#include <sqlite3.h>

namespace {

QString TableName(const char* name) { return QString::fromUtf8(name); }

// The key of the row an operation of the iterator is about: the first primary key
// column (every table the program edits has one integer key).
bool KeyOf(sqlite3_changeset_iter* it, int op, qint64& key)
{
    unsigned char* pk = nullptr;
    int columns = 0;
    if (sqlite3changeset_pk(it, &pk, &columns) != SQLITE_OK)
        return false;
    for (int c = 0; c < columns; ++c) {
        if (!pk[c])
            continue;
        sqlite3_value* v = nullptr;
        const int rc = op == SQLITE_INSERT ? sqlite3changeset_new(it, c, &v) : sqlite3changeset_old(it, c, &v);
        if (rc != SQLITE_OK || !v || sqlite3_value_type(v) != SQLITE_INTEGER)
            return false;
        key = sqlite3_value_int64(v);
        return true;
    }
    return false;
}

// The names of a table's columns in the order the engine's change sets number them;
// empty when the table is not there.
QStringList ColumnNames(sqlite3* connection, const char* table)
{
    QStringList names;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT name FROM pragma_table_info(?) ORDER BY cid", -1, &statement, nullptr)
        != SQLITE_OK)
        return names;
    sqlite3_bind_text(statement, 1, table, -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toLower();
    sqlite3_finalize(statement);
    return names;
}

// The columns an operation changed: every one for a row added or removed, those that
// carry a new value for a row changed (the others are left out of the change set).
void AddChangedColumns(ChangedRows& rows, const QString& table, const QStringList& names,
                       sqlite3_changeset_iter* it, int op, int columns)
{
    for (int c = 0; c < columns && c < names.size(); ++c) {
        sqlite3_value* v = nullptr;
        if (op == SQLITE_UPDATE && (sqlite3changeset_new(it, c, &v) != SQLITE_OK || !v))
            continue;
        rows.columns[table].insert(names.at(c));
    }
}

struct ConflictContext {
    ApplyOutcome* outcome;
};

// A change set the engine allocated, copied out and freed; a failure raises DatabaseError.
QByteArray TakeChangeSet(int rc, int size, void* data)
{
    QByteArray out;
    if (rc == SQLITE_OK && data && size > 0)
        out = QByteArray(static_cast<const char*>(data), size);
    sqlite3_free(data);
    if (rc != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)));
    return out;
}

int OnConflict(void* context, int, sqlite3_changeset_iter* it)
{
    auto* c = static_cast<ConflictContext*>(context);
    const char* table = nullptr;
    int columns = 0, op = 0, indirect = 0;
    if (sqlite3changeset_op(it, &table, &columns, &op, &indirect) == SQLITE_OK && table) {
        c->outcome->conflictTable = TableName(table);
        qint64 key = 0;
        if (KeyOf(it, op, key))
            c->outcome->conflictKey = key;
    }
    // Any row that does not stand as recorded stops the whole change set: writing the
    // others would leave a mixture of two states nobody made.
    return SQLITE_CHANGESET_ABORT;
}

} // namespace

struct RowChangeRecorder::Session {
    sqlite3_session* handle = nullptr;
};

RowChangeRecorder::RowChangeRecorder(sqlite3* connection) : session(std::make_unique<Session>())
{
    if (!connection)
        throw DatabaseError(QStringLiteral("No hay conexión con la base de datos."));
    if (sqlite3session_create(connection, "main", &session->handle) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(connection)));
    // Null attaches every table, those created later included.
    if (sqlite3session_attach(session->handle, nullptr) != SQLITE_OK) {
        sqlite3session_delete(session->handle);
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(connection)));
    }
}

RowChangeRecorder::~RowChangeRecorder()
{
    sqlite3session_delete(session->handle);
}

QByteArray RowChangeRecorder::changes() const
{
    int size = 0;
    void* data = nullptr;
    const int rc = sqlite3session_changeset(session->handle, &size, &data);
    return TakeChangeSet(rc, size, data);
}

QByteArray InvertedChanges(const QByteArray& changes)
{
    if (changes.isEmpty())
        return {};
    int size = 0;
    void* data = nullptr;
    const int rc = sqlite3changeset_invert(int(changes.size()), const_cast<char*>(changes.constData()), &size, &data);
    return TakeChangeSet(rc, size, data);
}

bool ChangedRows::changedAny(const QString& table, const QStringList& anyOf) const
{
    if (!byTable.contains(table))
        return false;
    const auto known = columns.constFind(table);
    if (known == columns.cend() || known->isEmpty())
        return true;
    for (const QString& column : anyOf) {
        if (known->contains(column.toLower()))
            return true;
    }
    return false;
}

void ChangedRows::merge(const ChangedRows& other)
{
    for (auto it = other.byTable.cbegin(); it != other.byTable.cend(); ++it) {
        QSet<qint64>& keys = byTable[it.key()];
        // A table someone announced without its columns stays "any column".
        const bool columnsKnown = keys.isEmpty() || !columns.value(it.key()).isEmpty();
        keys.unite(it.value());
        const QSet<QString> theirs = other.columns.value(it.key());
        if (!columnsKnown || theirs.isEmpty())
            columns.remove(it.key());
        else
            columns[it.key()].unite(theirs);
    }
}

void ColumnNamesCache::follow(sqlite3* on)
{
    int version = -1;
    sqlite3_stmt* statement = nullptr;
    if (on && sqlite3_prepare_v2(on, "PRAGMA schema_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    if (on != connection || version != schemaVersion || version < 0) {
        names.clear();
        connection = on;
        schemaVersion = version;
    }
}

const QStringList& ColumnNamesCache::of(const char* table)
{
    const QString key = QString::fromUtf8(table);
    auto found = names.find(key);
    if (found == names.end())
        found = names.insert(key, ColumnNames(connection, table));
    return *found;
}

ChangedRows RowsOf(const QByteArray& changes, sqlite3* connection, ColumnNamesCache* cache)
{
    ChangedRows rows;
    if (changes.isEmpty())
        return rows;
    sqlite3_changeset_iter* it = nullptr;
    if (sqlite3changeset_start(&it, int(changes.size()), const_cast<char*>(changes.constData())) != SQLITE_OK)
        return rows;
    ColumnNamesCache ownCache;
    ColumnNamesCache& names = cache ? *cache : ownCache;
    if (connection)
        names.follow(connection);
    while (sqlite3changeset_next(it) == SQLITE_ROW) {
        const char* table = nullptr;
        int columns = 0, op = 0, indirect = 0;
        if (sqlite3changeset_op(it, &table, &columns, &op, &indirect) != SQLITE_OK || !table)
            continue;
        qint64 key = 0;
        if (!KeyOf(it, op, key))
            continue;
        const QString name = TableName(table);
        rows.add(name, key);
        if (!connection)
            continue;
        const QStringList& tableColumns = names.of(table);
        // A table whose columns are not what the change set numbers (gone, or altered
        // since) is left without columns: any of them may have changed.
        if (tableColumns.size() == columns)
            AddChangedColumns(rows, name, tableColumns, it, op, columns);
    }
    sqlite3changeset_finalize(it);
    return rows;
}

ApplyOutcome ApplyChanges(sqlite3* connection, const QByteArray& changes)
{
    ApplyOutcome outcome;
    if (changes.isEmpty()) {
        outcome.applied = true;
        return outcome;
    }
    ConflictContext context{&outcome};
    const int rc = sqlite3changeset_apply(connection, int(changes.size()), const_cast<char*>(changes.constData()),
                                          nullptr, &OnConflict, &context);
    if (rc == SQLITE_OK) {
        outcome.applied = true;
    } else if (rc != SQLITE_ABORT || outcome.conflictTable.isEmpty()) {
        outcome.error = QString::fromUtf8(sqlite3_errmsg(connection));
        if (outcome.error.isEmpty())
            outcome.error = QString::fromUtf8(sqlite3_errstr(rc));
    }
    return outcome;
}
