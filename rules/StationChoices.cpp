/*
 * Reads stations from Tbl_Estaciones as StationChoice values, either all of them ordered by Nombre
 * or a single one by ID.
 */
#include "rules/StationChoices.h"

#include "metrics/SqliteStatement.h"

namespace {

StationChoice ChoiceOfRow(const SqliteStatement& q)
{
    // The column indexes depend on both queries selecting ID, Codigo and Nombre in that order.
    return {int(q.int64(0)), q.toString(1), q.toString(2)};
}

} // namespace

QVector<StationChoice> ReadStationChoices(const Database& db)
{
    SqliteStatement q(db, QStringLiteral("SELECT ID, Codigo, Nombre FROM Tbl_Estaciones ORDER BY Nombre"));
    QVector<StationChoice> stations;
    while (q.next())
        stations.append(ChoiceOfRow(q));
    return stations;
}

std::optional<StationChoice> ReadStationChoice(const Database& db, int id)
{
    SqliteStatement q(db, QStringLiteral("SELECT ID, Codigo, Nombre FROM Tbl_Estaciones WHERE ID=?"));
    q.bindInt64(0, id);
    if (!q.next())
        return std::nullopt;
    return ChoiceOfRow(q);
}
