#include "store/TableColumns.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/SqlDialect.h"

#include <QSqlQuery>

QList<TableColumn> TableColumns(const Database& db, const QString& table)
{
    QList<TableColumn> columns;
    if (db.isServer()) {
        // The server's bookkeeping columns (row version and its author) are its own.
        QSqlQuery info = db.exec(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                                "WHERE a.attrelid = to_regclass(lower(?)) AND a.attnum > 0 AND NOT a.attisdropped "
                                                "AND a.attname NOT IN ('version', 'modificadopor', 'modificadoen') ORDER BY a.attnum"),
                                 {table});
        // Dropped columns and system columns (attnum not positive) are skipped, and the rest come
        // in column order.
        while (info.next())
            columns.append({SqlDialect::FileSpelling(info.value(0).toString()), SqlDialect::FileDeclaredType(info.value(1).toString())});
        return columns;
    }
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(CheckedIdentifier(table)));
    while (info.next())
        columns.append({info.value(1).toString(), info.value(2).toString()});
    return columns;
}

bool TableOrViewExists(const Database& db, const QString& name)
{
    if (db.isServer()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT to_regclass(lower(?)) IS NOT NULL"), {name});
        return q.next() && q.value(0).toBool();
    }
    // NOCASE matches the name in any letter case, as lower() does on the server.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {name});
    return q.next();
}
