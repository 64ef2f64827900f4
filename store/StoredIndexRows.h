#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

class Database;

// The stored index of a sample: the sample and its two index fields. A sample has an
// index when exactly one of R_IMEERA_B and R_IMEERA_P holds a value; only such samples
// are read here.
struct StoredIndexRow {
    int sampleId = 0;
    QString sampleCode;             // CodMuestra
    QVariant date;                  // Fecha as stored
    std::optional<double> forest;   // R_IMEERA_B
    std::optional<double> paramo;   // R_IMEERA_P
};

// For every station with such a sample, the one taken last (by date, a sample without
// a date before any dated one, then by the larger identifier), keyed by station ID.
// One statement for all stations.
QHash<int, StoredIndexRow> LatestStationIndexRows(const Database& db);
// The same among the samples of one field campaign (trimmed, compared without regard
// to case).
QHash<int, StoredIndexRow> LatestStationIndexRowsInCampaign(const Database& db, const QString& campaign);
// The same for one station.
std::optional<StoredIndexRow> LatestStationIndexRow(const Database& db, int stationId);

// Every sample's own, keyed by sample ID; and one sample's.
QHash<int, StoredIndexRow> SampleIndexRows(const Database& db);
std::optional<StoredIndexRow> SampleIndexRow(const Database& db, int sampleId);
