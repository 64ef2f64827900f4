#include "store/SampleLineRows.h"

#include "store/SchemaUpgrade.h"

StoredRowReader::Read SampleLineRows::lineRead(const Database& db)
{
    // A database of an earlier version opened read-only may lack the campaigns and
    // the pasted names.
    const bool campaigns = TableHasColumn(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"));
    const bool pastedNames = TableHasColumn(db, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal"));
    // Que_MuestraDAT gives every line its taxon's flags and score.
    const QString select =
        QStringLiteral(
            "SELECT d.IDMuestra, m.CodMuestra, e.Codigo, m.Fecha, %2, d.IDTaxon, t.NombreOrden, t.Nombre, %1,"
            " d.Cantidad, d.EsColector, d.EsDepredador, d.EsFijador, d.EsFiltrador, d.EsRaspador, d.EsEscalador,"
            " d.EsTriturador, d.EsTolerant, d.EsIntolerant, d.EsEPT, d.IMEERA_ABI"
            " FROM Que_MuestraDAT d JOIN Tbl_Muestra m ON m.ID = d.IDMuestra"
            " LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"
            " LEFT JOIN Que_Taxones t ON t.ID = d.IDTaxon")
            .arg(pastedNames ? QStringLiteral("(SELECT o.TextoOriginal FROM Tbl_MuestraDat o WHERE o.ID = d.ID)")
                             : QStringLiteral("NULL"),
                 campaigns ? QStringLiteral("m.Campana") : QStringLiteral("NULL"));
    return {select, QStringLiteral(" ORDER BY d.IDMuestra, d.ID"), {}, {}};
}

SampleLineRows::SampleLineRows(const Database& db, const SampleSelection& selection)
    : StoredRows(db, lineRead(db), selection)
{
}

qint64 SampleLineRows::rowCount(const Database& db, const SampleSelection& selection)
{
    // The same lines, counted on the table without the view's columns.
    return count(db,
                 QStringLiteral("SELECT COUNT(*) FROM Tbl_MuestraDat d JOIN Tbl_Muestra m ON m.ID = d.IDMuestra"
                                " LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"),
                 selection);
}
