/*
 * Builds a spreadsheet copy of chosen rows. It reads the table's declared columns through
 * TableColumns and keeps the requested ones, or all of them, minus those whose declared type maps
 * to Blob. It then selects the rows whose key is among the given keys and converts each value with
 * ValueFromStore. Table and column names are spliced into the statement, the keys are bound as
 * parameters, and the rows come back sorted by the key column.
 */
#include "store/CopiedTable.h"

#include "store/Database.h"
#include "store/DatabaseError.h"
#include "store/QueryHelpers.h"
#include "store/TableColumns.h"

#include <QSqlQuery>

namespace {

// A column name as the table declares it ("Tbl_Muestra.Observaciones" in a saved
// query), quoted for the statement.
QString Quoted(const QString& name)
{
    // Each embedded double quote is doubled so the name stays one identifier, for example a"b
    // becomes "a""b".
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

CopiedTable ReadTableForCopy(const Database& db, const QString& table, const QString& keyColumn,
                             const QList<qint64>& keys, const QStringList& columns)
{
    const QList<TableColumn> declared = TableColumns(db, table);
    if (declared.isEmpty())
        throw DatabaseError(QStringLiteral("No existe la tabla o consulta \"%1\".").arg(table));
    // Columns are matched without regard to case, so a caller's "observaciones" finds the declared
    // "Observaciones". The pointer refers into declared, which lives until the function returns.
    const auto declaredAs = [&](const QString& name) -> const TableColumn* {
        for (const TableColumn& c : declared)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    CopiedTable copy;
    QList<TableColumn> taken;
    if (columns.isEmpty()) {
        taken = declared;
    } else {
        for (const QString& name : columns) {
            const TableColumn* c = declaredAs(name);
            if (!c)
                throw DatabaseError(QStringLiteral("No existe el campo \"%1\" en \"%2\".").arg(name, table));
            taken << *c;
        }
    }
    QStringList selected;
    for (const TableColumn& c : std::as_const(taken)) {
        FieldInfo f;
        f.name = c.name;
        f.type = FieldTypeFromDeclaration(c.type, f.size);
        // Blob columns are dropped from both copy.columns and the SELECT list, so result column c
        // lines up with q.value(c) below.
        if (f.type == FieldType::Blob)
            continue;
        copy.columns << f;
        selected << Quoted(c.name);
    }
    // With no keys or no non-picture column, no statement is run; the caller still gets the column
    // list and no rows.
    if (keys.isEmpty() || selected.isEmpty())
        return copy;
    QStringList marks;
    QVariantList bound;
    // There is one placeholder per key: three keys give IN (?,?,?), with the keys bound in the
    // same order.
    for (qint64 key : keys) {
        marks << QStringLiteral("?");
        bound << key;
    }
    const QString key = QLatin1Char('"') + CheckedIdentifier(keyColumn) + QLatin1Char('"');
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3 IN (%4) ORDER BY %3")
                              .arg(selected.join(QLatin1Char(',')), CheckedIdentifier(table), key, marks.join(QLatin1Char(','))),
                          bound);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < copy.columns.size(); ++c)
            row << ValueFromStore(copy.columns[c], q.value(c));
        copy.rows << row;
    }
    return copy;
}
