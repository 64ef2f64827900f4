/*
 * Small query helpers for the store. Every table or column name that is spliced into SQL text
 * passes CheckedIdentifier first, while values go through bound "?" markers. The two
 * FillDistinctValues overloads share one implementation.
 */
#include "store/QueryHelpers.h"

#include "store/Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

QString CheckedIdentifier(const QString& name)
{
    // Letters, digits and underscores, not starting with a digit: "Tbl_1" passes, while "1x", "a
    // b" or "a;b" throws.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Nombre de tabla o columna no válido: \"%1\".").arg(name));
    return name;
}

QString QueryFirstValue(const Database& db, const QString& sql, const QVariantList& values)
{
    // left(6) of a shorter text is the whole text, so e.g. "SEL" is run as a command.
    if (sql.left(6).toUpper() != QLatin1String("SELECT")) {
        db.exec(sql, values);
        return {};
    }
    QSqlQuery q = db.exec(sql, values);
    if (!q.next())
        return {};
    const QVariant v = q.value(0);
    // No row and a NULL value both come back as a null QString, so callers cannot tell them apart.
    return v.isNull() ? QString() : v.toString();
}

int MaxIdOf(const Database& db, const QString& table)
{
    QSqlQuery q = db.exec(QStringLiteral("Select max(ID) from ") + CheckedIdentifier(table));
    if (!q.next())
        return 0;
    const QVariant v = q.value(0);
    // max() over an empty table still yields one row, holding NULL, hence 0 here.
    return v.isNull() ? 0 : v.toInt();
}

QStringList FillDistinctValues(const Database& db, const QString& table, const QString& column)
{
    QStringList list;
    FillDistinctValues(db, table, column, list);
    return list;
}

void FillDistinctValues(const Database& db, const QString& table, const QString& column, QStringList& list)
{
    // Cleared first, so a reused list holds only this call's values.
    list.clear();
    const QString c = CheckedIdentifier(column);
    // %1 appears twice: the one checked column fills both the select list and the group by.
    QSqlQuery q = db.exec(QStringLiteral("select %1 from %2 group by %1").arg(c, CheckedIdentifier(table)));
    while (q.next()) {
        const QVariant v = q.value(0);
        if (!v.isNull())
            list << v.toString();
    }
}
