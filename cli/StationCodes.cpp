/*
 * Reads the station codes and the optional campaign from a listing command's arguments, and turns
 * a code into the identifiers of the stations holding it, with an empty result becoming a
 * CliError.
 */
#include "cli/StationCodes.h"

#include "store/Database.h"
#include "store/StationStore.h"

QStringList StationCodesOfListing(const QStringList& args, QString* campaign)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw CliError(QStringLiteral("falta la base de datos"), ExitUsage);
    QStringList codes;
    bool campaignGiven = false;
    // Starts at 1 because args[0] is the database, already checked not to be an option.
    for (int i = 1; i < args.size(); ++i) {
        // Without a campaign pointer, --campaign is not matched here and ends as an unknown
        // argument.
        if (campaign && args.at(i) == QLatin1String("--campaign")) {
            if (campaignGiven)
                throw CliError(QStringLiteral("--campaign se indica una sola vez"), ExitUsage);
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--"))
                || args.at(i + 1).trimmed().isEmpty())
                throw CliError(QStringLiteral("falta el nombre de la campaña tras --campaign"), ExitUsage);
            *campaign = args.at(++i).trimmed();
            campaignGiven = true;
            continue;
        }
        if (args.at(i) != QLatin1String("--station"))
            throw CliError(QStringLiteral("argumento desconocido \"%1\"").arg(args.at(i)), ExitUsage);
        // Codes are kept as given, repeats included: "db --station A B --station A" gives A, B, A.
        const qsizetype before = codes.size();
        while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
            codes.append(args.at(++i));
        if (codes.size() == before)
            throw CliError(QStringLiteral("falta el código de estación tras --station"), ExitUsage);
    }
    return codes;
}

QList<int> ExistingStationIdsWithCode(const Database& db, const QString& databasePath, const QString& code)
{
    const QList<int> ids = StationIdsWithCode(db, code);
    // Thrown without ExitUsage, unlike the argument errors above.
    if (ids.isEmpty())
        throw CliError(QStringLiteral("no hay ninguna estación con el código \"%1\" en \"%2\"").arg(code, databasePath));
    return ids;
}

QList<int> StationIdsWithCode(const Database& db, const QString& code)
{
    return StationStore(db).idsWithCode(code);
}
