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

ChangedRows RowsOf(const QByteArray& changes)
{
    ChangedRows rows;
    if (changes.isEmpty())
        return rows;
    sqlite3_changeset_iter* it = nullptr;
    if (sqlite3changeset_start(&it, int(changes.size()), const_cast<char*>(changes.constData())) != SQLITE_OK)
        return rows;
    while (sqlite3changeset_next(it) == SQLITE_ROW) {
        const char* table = nullptr;
        int columns = 0, op = 0, indirect = 0;
        if (sqlite3changeset_op(it, &table, &columns, &op, &indirect) != SQLITE_OK || !table)
            continue;
        qint64 key = 0;
        if (KeyOf(it, op, key))
            rows.add(TableName(table), key);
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
