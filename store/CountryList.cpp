/*
 * Reads the Nombre column of every Dic_Paises row into a list, with no ORDER BY.
 */
#include "store/CountryList.h"

#include "store/Database.h"

#include <QSqlQuery>

QStringList CountryList(const Database& db)
{
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Nombre FROM Dic_Paises"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}
