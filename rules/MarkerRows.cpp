#include "rules/MarkerRows.h"

#include "metrics/SqliteStatement.h"
#include "store/QueryHelpers.h"

QList<MarkerRow> ReadMarkerRows(const Database& db, const MarkerLayer& layer)
{
    for (const QString& name : {layer.source, layer.idColumn, layer.labelColumn, layer.xColumn, layer.yColumn})
        CheckedIdentifier(name);
    // Every located station or sample is read at start-up and whenever the markers are
    // reloaded: straight from the engine, each value converted as QtSql converts it.
    QList<MarkerRow> rows;
    SqliteStatement q(db, layer.selectStatement());
    while (q.next())
        rows.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    return rows;
}
