/*
 * Builds the main window's pick lists from the database each time it is called. Countries and
 * authors come unchanged from store helpers. Stations are cut down to id, code and name, or to a
 * hash of codes by id.
 */
#include "rules/LookupLists.h"

#include "store/CountryList.h"
#include "store/DistinctValues.h"
#include "store/StationStore.h"

QStringList CountryNames(const Database& db)
{
    return CountryList(db);
}

QList<StationChoice> StationChoices(const Database& db)
{
    QList<StationChoice> choices;
    for (const Station& s : StationStore(db).all(StationStore::Order::ByName))
        choices.append({s.id, s.code, s.name});
    return choices;
}

std::optional<StationChoice> StationChoiceOf(const Database& db, int id)
{
    const std::optional<Station> s = StationStore(db).byId(id);
    if (!s)
        return std::nullopt;
    return StationChoice{s->id, s->code, s->name};
}

QHash<qint64, QString> StationCodes(const Database& db)
{
    QHash<qint64, QString> codes;
    // Order does not matter for a hash, so the store's default order is used. A repeated id would
    // keep the last code inserted.
    for (const Station& s : StationStore(db).all())
        codes.insert(s.id, s.code);
    return codes;
}

QStringList AuthorNames(const Database& db)
{
    return DistinctValuesBySeeking(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Autor"));
}
