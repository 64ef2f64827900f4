/*
 * Builds the SQL text of server queries meant to match the embedded store's order, equality and
 * searches; each function returns only text, leaving $1 for the caller to bind.
 */
#include "store/ServerQueries.h"

#include "store/QueryHelpers.h"
#include "store/TextSearch.h"

namespace ServerQueries {

QString stationIdsByCode()
{
    return QStringLiteral("SELECT id FROM tbl_estaciones ORDER BY codigo NULLS FIRST, id");
}

QString stationIdsWithCode()
{
    return QStringLiteral("SELECT id FROM tbl_estaciones WHERE codigo = $1 ORDER BY id");
}

// Table and column names are spliced into the text rather than bound, so both go through
// CheckedIdentifier first.
QString distinctValues(const QString& table, const QString& column)
{
    // DISTINCT ON groups by the column's collation, as the embedded store's index does.
    return QStringLiteral("SELECT DISTINCT ON (%1) %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1, id")
        .arg(CheckedIdentifier(column), CheckedIdentifier(table));
}

QString taxaWithFullNameContaining()
{
    return QStringLiteral("SELECT id, nombre, nombreorden, idorden, nomtot FROM que_taxones WHERE %1 ORDER BY id")
        .arg(ServerLikeCondition(QStringLiteral("nomtot"), 1));
}

} // namespace ServerQueries
