/*
 * Builds the SQL that reads samples joined with their stations, in the column order of
 * SampleStationColumn, and hands it with the selection to StoredRows; rowCount counts over the
 * same FROM clause.
 */
#include "store/SampleStationRows.h"

#include "store/QueryHelpers.h"
#include "store/SchemaUpgrade.h"

namespace {

// LEFT JOIN keeps a sample whose station is gone, with its station columns NULL.
const QString SamplesFrom = QStringLiteral(" FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion");

} // namespace

StoredRowReader::Read SampleStationRows::sampleRead(const Database& db, const QStringList& resultFields)
{
    // A database of an earlier version opened read-only may lack the campaigns.
    const bool campaigns = TableHasColumn(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"));
    // The select list matches SampleStationColumn one for one; NULL takes Campana's place when the
    // column is absent, so Campaign keeps its position.
    QString select = QStringLiteral(
                         "SELECT e.Codigo, e.Nombre, e.Pais, e.Provincia, e.Localidad, e.Cuenca, e.Rio, e.TipoFormVegetal,"
                         " e.CoordX, e.CoordY, e.Altitud, m.ID, m.CodMuestra, m.Fecha, %1, m.Autor, m.TipoCuantificacion,"
                         " m.Observaciones, m.R_IMEERA_B, m.R_IMEERA_P, e.ID")
                         .arg(campaigns ? QStringLiteral("m.Campana") : QStringLiteral("NULL"));
    // Appended after e.ID, so result i is read at FirstResult + i.
    for (const QString& field : resultFields)
        select += QStringLiteral(", m.") + CheckedIdentifier(field);
    return {select + SamplesFrom, QStringLiteral(" ORDER BY m.ID"), {}, {}};
}

SampleStationRows::SampleStationRows(const Database& db, const SampleSelection& selection, const QStringList& resultFields)
    : StoredRows(db, sampleRead(db, resultFields), selection)
{
}

qint64 SampleStationRows::rowCount(const Database& db, const SampleSelection& selection)
{
    return count(db, QStringLiteral("SELECT COUNT(*)") + SamplesFrom, selection);
}
