/*
 * Caches the full name of each taxon by identifier. open() and close() both empty the cache, and
 * of() fills it from Que_Taxones on its first call after open().
 */
#include "store/TaxonNames.h"

#include "store/Database.h"

#include <QSqlQuery>

void TaxonNames::open()
{
    opened = true;
    read = false;
    names.clear();
}

void TaxonNames::close()
{
    opened = false;
    read = false;
    names.clear();
}

QString TaxonNames::of(int taxonId) const
{
    if (!opened)
        return {};
    if (!read) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ID, NomTot FROM Que_Taxones"));
        while (q.next())
            names.insert(q.value(0).toInt(), q.value(1).toString());
        read = true;
    }
    return names.value(taxonId);
}
