#include "store/StoredIndexRows.h"

#include "store/Database.h"
#include "store/StoredValues.h"

#include <QSqlQuery>

namespace {

// The station's latest sample with an index is found through the samples' station
// index, a handful of rows per station, instead of sorting every sample. A sample
// without a date is the last choice: said outright, because a server sorts a missing
// value first where a file sorts it last.
const char* const LatestStationSql =
    "SELECT e.ID, m.ID, m.CodMuestra, m.Fecha, m.R_IMEERA_B, m.R_IMEERA_P"
    " FROM Tbl_Estaciones e"
    " JOIN Tbl_Muestra m ON m.ID = (SELECT s.ID FROM Tbl_Muestra s"
    " WHERE s.IDEstacion = e.ID AND (s.R_IMEERA_B IS NULL) <> (s.R_IMEERA_P IS NULL)"
    " ORDER BY s.Fecha DESC NULLS LAST, s.ID DESC LIMIT 1)";

const char* const LatestStationInCampaignSql =
    "SELECT e.ID, m.ID, m.CodMuestra, m.Fecha, m.R_IMEERA_B, m.R_IMEERA_P"
    " FROM Tbl_Estaciones e"
    " JOIN Tbl_Muestra m ON m.ID = (SELECT s.ID FROM Tbl_Muestra s"
    " WHERE s.IDEstacion = e.ID AND (s.R_IMEERA_B IS NULL) <> (s.R_IMEERA_P IS NULL)"
    " AND trim(s.Campana) = ? COLLATE NOCASE"
    " ORDER BY s.Fecha DESC NULLS LAST, s.ID DESC LIMIT 1)";

const char* const SampleSql = "SELECT m.ID, m.ID, m.CodMuestra, m.Fecha, m.R_IMEERA_B, m.R_IMEERA_P"
                              " FROM Tbl_Muestra m WHERE (m.R_IMEERA_B IS NULL) <> (m.R_IMEERA_P IS NULL)";

// Columns: key, sample ID, sample code, date, forest index, paramo index.
StoredIndexRow RowOf(const QSqlQuery& q)
{
    StoredIndexRow row;
    row.sampleId = q.value(1).toInt();
    row.sampleCode = q.value(2).toString();
    row.date = q.value(3);
    row.forest = OptionalNumber(q.value(4));
    row.paramo = OptionalNumber(q.value(5));
    return row;
}

QHash<int, StoredIndexRow> ReadAll(const Database& db, const QString& sql, const QVariantList& values = {})
{
    QHash<int, StoredIndexRow> rows;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        rows.insert(q.value(0).toInt(), RowOf(q));
    return rows;
}

std::optional<StoredIndexRow> ReadOne(const Database& db, const QString& sql, int key)
{
    QSqlQuery q = db.exec(sql, {key});
    if (!q.next())
        return std::nullopt;
    return RowOf(q);
}

} // namespace

QHash<int, StoredIndexRow> LatestStationIndexRows(const Database& db)
{
    return ReadAll(db, QString::fromLatin1(LatestStationSql));
}

QHash<int, StoredIndexRow> LatestStationIndexRowsInCampaign(const Database& db, const QString& campaign)
{
    return ReadAll(db, QString::fromLatin1(LatestStationInCampaignSql), {campaign.trimmed()});
}

std::optional<StoredIndexRow> LatestStationIndexRow(const Database& db, int stationId)
{
    return ReadOne(db, QString::fromLatin1(LatestStationSql) + QStringLiteral(" WHERE e.ID = ?"), stationId);
}

QHash<int, StoredIndexRow> SampleIndexRows(const Database& db)
{
    return ReadAll(db, QString::fromLatin1(SampleSql));
}

std::optional<StoredIndexRow> SampleIndexRow(const Database& db, int sampleId)
{
    return ReadOne(db, QString::fromLatin1(SampleSql) + QStringLiteral(" AND m.ID = ?"), sampleId);
}
