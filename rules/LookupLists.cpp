#include "rules/LookupLists.h"

#include "store/DistinctValues.h"

#include <QSqlQuery>

QStringList CountryNames(const Database& db)
{
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Nombre FROM Dic_Paises"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QList<StationChoice> StationChoices(const Database& db)
{
    QList<StationChoice> choices;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Codigo, Nombre FROM Tbl_Estaciones ORDER BY Nombre"));
    while (q.next())
        choices.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return choices;
}

std::optional<StationChoice> StationChoiceOf(const Database& db, int id)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Codigo, Nombre FROM Tbl_Estaciones WHERE ID=?"), {id});
    if (!q.next())
        return std::nullopt;
    return StationChoice{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

QHash<qint64, QString> StationCodes(const Database& db)
{
    QHash<qint64, QString> codes;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Codigo FROM Tbl_Estaciones"));
    while (q.next())
        codes.insert(q.value(0).toLongLong(), q.value(1).toString());
    return codes;
}

QStringList AuthorNames(const Database& db)
{
    return DistinctValuesBySeeking(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Autor"));
}
