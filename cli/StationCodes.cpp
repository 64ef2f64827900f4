#include "cli/StationCodes.h"

#include "store/Database.h"

#include <QSqlQuery>

QStringList TakeStationCodes(const QStringList& args, int& i)
{
    QStringList codes;
    while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
        codes.append(args.at(++i));
    if (codes.isEmpty())
        throw CliError(QStringLiteral("falta el código de estación tras --station"), ExitUsage);
    return codes;
}

QList<int> StationIdsWithCode(const Database& db, const QString& code)
{
    QList<int> ids;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID FROM Tbl_Estaciones WHERE Codigo = ? ORDER BY ID"), {code});
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}
