/*
 * Builds the read of taxa lines joined to their sample, with the column list matching the order of
 * LineOccurrenceColumn.
 */
#include "store/LineOccurrenceRows.h"

#include "store/SchemaUpgrade.h"

StoredRowReader::Read LineOccurrenceRows::occurrenceRead(const Database& db)
{
    const bool pastedNames = TableHasColumn(db, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal"));
    const QString select =
        QStringLiteral("SELECT d.ID, d.IDMuestra, d.IDTaxon, d.Cantidad, %1, m.TipoCuantificacion, m.Autor"
                       " FROM Tbl_MuestraDat d JOIN Tbl_Muestra m ON m.ID = d.IDMuestra"
                       " LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion")
            .arg(pastedNames ? QStringLiteral("d.TextoOriginal") : QStringLiteral("NULL"));
    return {select, QStringLiteral(" ORDER BY d.ID"), {}, {}};
}

LineOccurrenceRows::LineOccurrenceRows(const Database& db, const SampleSelection& selection)
    : StoredRows(db, occurrenceRead(db), selection)
{
}
