/*
 * Counts the lines (Tbl_MuestraDat rows) of the samples a selection chooses, one count per taxon
 * identifier, through a StoredRows query whose columns follow TaxonCountColumn. Each grouped row
 * becomes a LineTaxonCount, and taxa absent from Tbl_Taxones are kept but marked as not listed.
 */
#include "store/LineTaxonCounts.h"

#include "store/StoredRowReader.h"

namespace {

// The enumerators must stay in the order of the SELECT's columns, since each one is used as a
// column index.
enum class TaxonCountColumn : int { TaxonId, Name, OrderName, Lines };

class TaxonCountRows : public StoredRows<TaxonCountColumn> {
public:
    TaxonCountRows(const Database& db, const SampleSelection& selection)
        : StoredRows(db,
                     {QStringLiteral("SELECT d.IDTaxon, t.Nombre, t.NombreOrden, COUNT(*)"
                                     " FROM Tbl_MuestraDat d JOIN Tbl_Muestra m ON m.ID = d.IDMuestra"
                                     " LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"
                                     " LEFT JOIN Tbl_Taxones t ON t.ID = d.IDTaxon"),
                      QStringLiteral(" GROUP BY d.IDTaxon, t.Nombre, t.NombreOrden ORDER BY d.IDTaxon"), {}, {}},
                     selection)
    {
    }
};

} // namespace

QList<LineTaxonCount> LineTaxonCounts(const Database& db, const SampleSelection& selection)
{
    using Column = TaxonCountColumn;
    QList<LineTaxonCount> counts;
    TaxonCountRows rows(db, selection);
    while (rows.next()) {
        LineTaxonCount count;
        // All lines with a NULL IDTaxon fall into one group, and that group is reported with taxon
        // 0.
        count.taxonId = rows.isNull(Column::TaxonId) ? 0 : rows.integer(Column::TaxonId);
        // The LEFT JOIN leaves Nombre NULL when Tbl_Taxones has no row for the identifier, so a
        // NULL name marks the taxon as not listed.
        count.listed = !rows.isNull(Column::Name);
        if (count.listed) {
            count.name = rows.text(Column::Name);
            count.orderName = rows.text(Column::OrderName);
        }
        count.lines = rows.integer(Column::Lines);
        counts.append(count);
    }
    return counts;
}
