/*
 * Builds the INSERT, UPDATE, DELETE and SELECT of one table's rows, passing every table and column
 * name through CheckedIdentifier and binding every value as a "?" parameter. Updates, deletes and
 * reads find their rows by the column named ID.
 */
#include "store/RowWrites.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"

#include <QSqlQuery>

qint64 InsertRow(const Database& db, const QString& table, const ColumnValues& values)
{
    // An INSERT with an empty column list does not parse, so DEFAULT VALUES lets the engine fill
    // every column; the new key comes from lastInsertId.
    if (values.isEmpty()) {
        QSqlQuery q = db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(CheckedIdentifier(table)));
        return q.lastInsertId().toLongLong();
    }
    QStringList columns, marks;
    QVariantList bound;
    // Names, marks and bound values grow in the same loop, so the i-th mark binds the i-th value:
    // {("A",1),("B",2)} gives "INSERT INTO T (A, B) VALUES (?, ?)" bound to [1, 2].
    for (const auto& [column, value] : values) {
        columns << CheckedIdentifier(column);
        marks << QStringLiteral("?");
        bound << value;
    }
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(CheckedIdentifier(table), columns.join(QStringLiteral(", ")),
                                   marks.join(QStringLiteral(", "))),
                          bound);
    return q.lastInsertId().toLongLong();
}

void UpdateRow(const Database& db, const QString& table, qint64 id, const ColumnValues& values)
{
    if (values.isEmpty())
        return;
    QStringList sets;
    QVariantList bound;
    for (const auto& [column, value] : values) {
        sets << CheckedIdentifier(column) + QStringLiteral(" = ?");
        bound << value;
    }
    // The ID is bound last because its mark follows every SET mark.
    bound << id;
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(CheckedIdentifier(table), sets.join(QStringLiteral(", "))),
            bound);
}

void DeleteRow(const Database& db, const QString& table, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(CheckedIdentifier(table)), {id});
}

void ReadRowsWithIds(const Database& db, const QString& table, const QStringList& columns,
                     const std::vector<qint64>& ids, const std::function<void(const QVariantList& row)>& row)
{
    if (ids.empty() || columns.isEmpty())
        return;
    QStringList names, marks;
    for (const QString& c : columns)
        names << CheckedIdentifier(c);
    QVariantList bound;
    // One mark per ID: IDs 4, 9 and 12 give "ID IN (?,?,?)".
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        bound << id;
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID IN (%3)")
                              .arg(names.join(QLatin1Char(',')), CheckedIdentifier(table), marks.join(QLatin1Char(','))),
                          bound);
    QVariantList values;
    // The same list is cleared and refilled for each row, so a callback that keeps a row must copy
    // it.
    while (q.next()) {
        values.clear();
        for (int c = 0; c < names.size(); ++c)
            values << q.value(c);
        row(values);
    }
}
