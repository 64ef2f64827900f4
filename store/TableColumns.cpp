#include "store/TableColumns.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"

#include <QSqlQuery>

QList<TableColumn> TableColumns(const Database& db, const QString& table)
{
    QList<TableColumn> columns;
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(CheckedIdentifier(table)));
    while (info.next())
        columns.append({info.value(1).toString(), info.value(2).toString()});
    return columns;
}

bool TableOrViewExists(const Database& db, const QString& name)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {name});
    return q.next();
}
