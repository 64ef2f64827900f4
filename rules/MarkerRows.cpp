#include "rules/MarkerRows.h"

#include "store/QueryHelpers.h"

#include <QSqlQuery>

QList<MarkerRow> ReadMarkerRows(const Database& db, const MarkerLayer& layer)
{
    for (const QString& name : {layer.source, layer.idColumn, layer.labelColumn, layer.xColumn, layer.yColumn})
        CheckedIdentifier(name);
    QList<MarkerRow> rows;
    QSqlQuery q = db.exec(layer.selectStatement());
    while (q.next())
        rows.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    return rows;
}
