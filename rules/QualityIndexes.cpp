/*
 * Turns the index rows read by the store into StoredIndex values. It covers all stations' latest
 * indexes, those within one campaign, one station's, every sample's, or one sample's. Each public
 * function just passes its rows through IndexesOf or IndexOf.
 */
#include "rules/QualityIndexes.h"

#include "store/StoredIndexRows.h"

namespace {

StoredIndex IndexOfRow(const StoredIndexRow& row)
{
    StoredIndex index;
    index.sampleId = row.sampleId;
    index.sampleCode = row.sampleCode;
    // Only the first ten characters, the date part of a date-time text, are parsed. Any other text
    // gives an invalid QDate.
    index.date = QDate::fromString(row.date.toString().left(10), Qt::ISODate);
    const bool forest = row.forest.has_value();
    // A row with a forest value counts as forest even when it also has a paramo value. A row with
    // neither is paramo with value 0.
    index.variant = forest ? VegetationType::Forest : VegetationType::Paramo;
    index.value = forest ? *row.forest : row.paramo.value_or(0.0);
    return index;
}

QHash<int, StoredIndex> IndexesOf(const QHash<int, StoredIndexRow>& rows)
{
    QHash<int, StoredIndex> indexes;
    indexes.reserve(rows.size());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        indexes.insert(it.key(), IndexOfRow(it.value()));
    return indexes;
}

std::optional<StoredIndex> IndexOf(const std::optional<StoredIndexRow>& row)
{
    if (!row)
        return std::nullopt;
    return IndexOfRow(*row);
}

} // namespace

QHash<int, StoredIndex> ReadLatestStationIndexes(const Database& db)
{
    return IndexesOf(LatestStationIndexRows(db));
}

QHash<int, StoredIndex> ReadLatestStationIndexesInCampaign(const Database& db, const QString& campaign)
{
    return IndexesOf(LatestStationIndexRowsInCampaign(db, campaign));
}

std::optional<StoredIndex> ReadLatestStationIndex(const Database& db, int stationId)
{
    return IndexOf(LatestStationIndexRow(db, stationId));
}

QHash<int, StoredIndex> ReadSampleIndexes(const Database& db)
{
    return IndexesOf(SampleIndexRows(db));
}

std::optional<StoredIndex> ReadSampleIndex(const Database& db, int sampleId)
{
    return IndexOf(SampleIndexRow(db, sampleId));
}
