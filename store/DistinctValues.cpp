#include "store/DistinctValues.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"

#include <QSqlError>

QStringList DistinctValuesBySeeking(const Database& db, const QString& table, const QString& column)
{
    const QString c = CheckedIdentifier(column);
    const QString t = CheckedIdentifier(table);
    // Comparisons and the order follow the column's own collation, as GROUP BY does;
    // equal values are ordered by row key in the index, so LIMIT 1 is the group's
    // first row.
    QSqlQuery first = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1 LIMIT 1").arg(c, t));
    QStringList values;
    if (!first.next())
        return values;
    QVariant value = first.value(0);
    first.finish();
    QSqlQuery next = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1 LIMIT 1").arg(c, t));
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
