#pragma once
#include "map/MarkerQuality.h"
#include "store/Database.h"

#include <QHash>

#include <optional>

// The indexes the quality map colours its markers by, read from the stored results.
//
// A sample has an index when exactly one of R_IMEERA_B and R_IMEERA_P holds a value,
// the rule of StoredIndexVariant, written here into the statements.

// For every station with such a sample, the one taken last (by date, a sample without
// a date before any dated one, then by the larger identifier), keyed by station ID.
// One statement for all stations.
QHash<int, StoredIndex> ReadLatestStationIndexes(const Database& db);
// The same among the samples of one field campaign (compared without regard to case).
QHash<int, StoredIndex> ReadLatestStationIndexesInCampaign(const Database& db, const QString& campaign);
// The same for one station; none when it has no sample with an index.
std::optional<StoredIndex> ReadLatestStationIndex(const Database& db, int stationId);

// Every sample's own index, keyed by sample ID; and one sample's.
QHash<int, StoredIndex> ReadSampleIndexes(const Database& db);
std::optional<StoredIndex> ReadSampleIndex(const Database& db, int sampleId);
