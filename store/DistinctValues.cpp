#include "store/DistinctValues.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"

#include <QSqlQuery>
#include <QSqlError>

#include <sqlite3.h>

#include <optional>

namespace {

// One prepared statement of the connection, finalized on every way out.
struct Statement {
    sqlite3* handle;
    sqlite3_stmt* statement = nullptr;
    Statement(sqlite3* h, const QString& sql) : handle(h)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()) + 1, &statement, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    [[noreturn]] void fail() const { throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle))); }
    // True on a row, false at the end.
    bool step() const
    {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        return rc == SQLITE_ROW;
    }
};

// The seeks straight on the engine: a statement prepared once, each value bound as the
// engine gave it. Texts are read as QtSql reads them (UTF-16 from the engine); nullopt
// when a value of another type turns up, which the QtSql reading below then lists.
std::optional<QStringList> seekNatively(const Database& db, const QString& firstSql, const QString& nextSql)
{
    sqlite3* handle = db.handle();
    if (!handle)
        return std::nullopt;
    const auto text = [](sqlite3_stmt* s) {
        return QString(static_cast<const QChar*>(sqlite3_column_text16(s, 0)),
                       sqlite3_column_bytes16(s, 0) / qsizetype(sizeof(QChar)));
    };
    QStringList values;
    Statement first(handle, firstSql);
    if (!first.step())
        return values;
    if (sqlite3_column_type(first.statement, 0) != SQLITE_TEXT)
        return std::nullopt;
    values << text(first.statement);
    Statement next(handle, nextSql);
    if (sqlite3_bind_value(next.statement, 1, sqlite3_column_value(first.statement, 0)) != SQLITE_OK)
        next.fail();
    sqlite3_reset(first.statement);
    while (next.step()) {
        if (sqlite3_column_type(next.statement, 0) != SQLITE_TEXT)
            return std::nullopt;
        values << text(next.statement);
        // The value found is bound before the statement that holds it is reset.
        sqlite3_value* found = sqlite3_value_dup(sqlite3_column_value(next.statement, 0));
        if (!found)
            throw DatabaseError(QStringLiteral("out of memory"));
        sqlite3_reset(next.statement);
        const int rc = sqlite3_bind_value(next.statement, 1, found);
        sqlite3_value_free(found);
        if (rc != SQLITE_OK)
            next.fail();
    }
    return values;
}

} // namespace

QStringList DistinctValuesBySeeking(const Database& db, const QString& table, const QString& column)
{
    const QString c = CheckedIdentifier(column);
    const QString t = CheckedIdentifier(table);
    // Comparisons and the order follow the column's own collation, as GROUP BY does;
    // equal values are ordered by row key in the index, so LIMIT 1 is the group's
    // first row.
    const QString firstSql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1 LIMIT 1").arg(c, t);
    const QString nextSql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1 LIMIT 1").arg(c, t);
    if (std::optional<QStringList> values = seekNatively(db, firstSql, nextSql))
        return *values;
    QSqlQuery first = db.exec(firstSql);
    QStringList values;
    if (!first.next())
        return values;
    QVariant value = first.value(0);
    first.finish();
    QSqlQuery next = db.query(nextSql);
    while (true) {
        values << value.toString();
        next.bindValue(0, value);
        if (!next.exec())
            throw DatabaseError(next.lastError().databaseText());
        if (!next.next())
            break;
        value = next.value(0);
        next.finish();
    }
    return values;
}
