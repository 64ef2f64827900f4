#pragma once
#include "metrics/SampleMetrics.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Database;

// One sample of a station that has an index, as the history chart shows it.
struct HistoryPoint {
    QDate date;
    double index = NoDataValue;  // as stored
    VegetationType variant = VegetationType::Forest; // the index field it was stored in
    int classIndex = -1;         // 0 "Muy bueno" to 4 "Pésimo", by the limits of `variant`
    QString classWord;
    int sampleId = 0;
    QString sampleCode;
    QString campaign;              // Campana, empty when none
    double richness = NoDataValue; // R_Riqueza_S, NoDataValue when not stored
    double abi = NoDataValue;      // R_ABI, NoDataValue when not stored
};

// The samples of one station with an index, oldest first (samples of the same day in
// the order of their identifiers), and what was left out.
struct StationHistory {
    int stationId = 0;
    QString stationCode;
    std::vector<HistoryPoint> points;
    int withoutIndex = 0; // samples with neither index stored
    int withoutDate = 0;  // samples with an index but no readable date: no place on a time axis
    // Those samples themselves (their date invalid), by identifier: a sample known by
    // its campaign alone is named, not placed on an invented date.
    std::vector<HistoryPoint> undated;
    // The variant whose class bands are drawn: the station's vegetation when it is
    // known, otherwise that of most points. Unset when there is neither.
    std::optional<VegetationType> bandVariant;
    // Some points were stored under the other variant (the station's vegetation was
    // changed after they were computed); they keep their own class.
    bool mixedVariants = false;
};

// Reads the history of a station from Tbl_Muestra. A sample's index is R_IMEERA_B or
// R_IMEERA_P, whichever alone is stored (StoredIndexVariant). With a campaign, only
// the samples of that field campaign (compared without regard to case) count.
StationHistory ReadStationHistory(const Database& db, int stationId, const QString& campaign = QString());

// The class bands of a variant from the bottom of the scale up: the values of class k
// lie between `from` and `to` (limits of the index class panel; the lowest band starts
// at 0 and the highest ends at the top limit, so values beyond still have a band).
struct IndexClassBand {
    int classIndex = 0;
    double from = 0;
    double to = 0;
    QColor colour;
};
std::vector<IndexClassBand> IndexClassBands(VegetationType variant);

// "IMEERA B" or "IMEERA P".
QString IndexVariantName(VegetationType variant);
