#include "rules/QualityIndexes.h"

#include <QSqlQuery>

namespace {

// The station's latest sample with an index is found through the samples' station
// index, a handful of rows per station, instead of sorting every sample.
const char* const LatestStationSql =
    "SELECT e.ID, m.ID, m.CodMuestra, m.Fecha, m.R_IMEERA_B, m.R_IMEERA_P"
    " FROM Tbl_Estaciones e"
    " JOIN Tbl_Muestra m ON m.ID = (SELECT s.ID FROM Tbl_Muestra s"
    " WHERE s.IDEstacion = e.ID AND (s.R_IMEERA_B IS NULL) <> (s.R_IMEERA_P IS NULL)"
    " ORDER BY s.Fecha DESC, s.ID DESC LIMIT 1)";

const char* const LatestStationInCampaignSql =
    "SELECT e.ID, m.ID, m.CodMuestra, m.Fecha, m.R_IMEERA_B, m.R_IMEERA_P"
    " FROM Tbl_Estaciones e"
    " JOIN Tbl_Muestra m ON m.ID = (SELECT s.ID FROM Tbl_Muestra s"
    " WHERE s.IDEstacion = e.ID AND (s.R_IMEERA_B IS NULL) <> (s.R_IMEERA_P IS NULL)"
    " AND trim(s.Campana) = ? COLLATE NOCASE"
    " ORDER BY s.Fecha DESC, s.ID DESC LIMIT 1)";

const char* const SampleSql = "SELECT m.ID, m.ID, m.CodMuestra, m.Fecha, m.R_IMEERA_B, m.R_IMEERA_P"
                              " FROM Tbl_Muestra m WHERE (m.R_IMEERA_B IS NULL) <> (m.R_IMEERA_P IS NULL)";

// Columns: key, sample ID, sample code, date, forest index, paramo index.
StoredIndex IndexOfRow(const QSqlQuery& q)
{
    StoredIndex index;
    index.sampleId = q.value(1).toInt();
    index.sampleCode = q.value(2).toString();
    index.date = QDate::fromString(q.value(3).toString().left(10), Qt::ISODate);
    const bool forest = !q.value(4).isNull();
    index.variant = forest ? VegetationType::Forest : VegetationType::Paramo;
    index.value = q.value(forest ? 4 : 5).toDouble();
    return index;
}

QHash<int, StoredIndex> ReadAll(const Database& db, const QString& sql, const QVariantList& values = {})
{
    QHash<int, StoredIndex> indexes;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        indexes.insert(q.value(0).toInt(), IndexOfRow(q));
    return indexes;
}

std::optional<StoredIndex> ReadOne(const Database& db, const QString& sql, int key)
{
    QSqlQuery q = db.exec(sql, {key});
    if (!q.next())
        return std::nullopt;
    return IndexOfRow(q);
}

} // namespace

QHash<int, StoredIndex> ReadLatestStationIndexes(const Database& db)
{
    return ReadAll(db, QString::fromLatin1(LatestStationSql));
}

QHash<int, StoredIndex> ReadLatestStationIndexesInCampaign(const Database& db, const QString& campaign)
{
    return ReadAll(db, QString::fromLatin1(LatestStationInCampaignSql), {campaign.trimmed()});
}

std::optional<StoredIndex> ReadLatestStationIndex(const Database& db, int stationId)
{
    return ReadOne(db, QString::fromLatin1(LatestStationSql) + QStringLiteral(" WHERE e.ID = ?"), stationId);
}

QHash<int, StoredIndex> ReadSampleIndexes(const Database& db)
{
    return ReadAll(db, QString::fromLatin1(SampleSql));
}

std::optional<StoredIndex> ReadSampleIndex(const Database& db, int sampleId)
{
    return ReadOne(db, QString::fromLatin1(SampleSql) + QStringLiteral(" AND m.ID = ?"), sampleId);
}
