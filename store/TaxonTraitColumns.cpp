/*
 * Names the eleven trait columns and decodes them from a row. Flag columns set bits 0 to 9 in
 * order, and the eleventh column gives the score.
 */
#include "store/TaxonTraitColumns.h"

#include "store/SqliteStatement.h"

QString TaxonTraitColumns()
{
    return QStringLiteral("EsColector, EsDepredador, EsFijador, EsFiltrador, EsRaspador, EsEscalador,"
                          " EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI");
}

TaxonTraits TaxonTraitsOfRow(const SqliteStatement& q, int first)
{
    TaxonTraits t;
    for (int f = 0; f < 10; ++f) {
        if (q.toBool(first + f))
            t.flags |= 1u << f;
    }
    t.score = q.toDouble(first + 10);
    return t;
}
