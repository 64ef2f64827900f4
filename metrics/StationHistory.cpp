/*
 * Gathers the stored indices of one station for the history chart. It takes the station's code and
 * vegetation when the station exists, then walks the stored results of its samples. Each sample is
 * counted as lacking an index, kept as an undated point or kept as a dated point. Dated points are
 * sorted by date and then by identifier. Undated points are sorted by identifier. Last, it picks
 * the variant whose class bands are drawn and notes whether points of the other variant are
 * present. IndexClassBands turns one variant's class limits into bands for drawing.
 */
#include "metrics/StationHistory.h"

#include "metrics/IndexClass.h"
#include "store/Database.h"
#include "store/FieldValues.h"
#include "store/SampleStore.h"
#include "store/StationStore.h"

#include <algorithm>

StationHistory ReadStationHistory(const Database& db, int stationId, const QString& campaign)
{
    StationHistory h;
    h.stationId = stationId;
    std::optional<VegetationType> stationVariant;
    // A missing station leaves the code empty and stationVariant unset, but its samples are still
    // read.
    if (const std::optional<Station> station = StationStore(db).byId(stationId)) {
        h.stationCode = station->code;
        stationVariant = ParseVegetationType(station->vegetationType);
    }

    // A database made before the campaigns (opened read-only) has none to show.
    for (const SampleResults& stored : SampleStore(db).resultsOfStation(stationId, campaign)) {
        const std::optional<VegetationType> variant =
            StoredIndexVariant(stored.forestIndex.has_value(), stored.paramoIndex.has_value());
        // Such a sample appears only in the withoutIndex count, not as a point.
        if (!variant) {
            ++h.withoutIndex;
            continue;
        }
        HistoryPoint p;
        p.date = StoredDate(stored.sample.date);
        p.variant = *variant;
        p.index = (p.variant == VegetationType::Forest ? stored.forestIndex : stored.paramoIndex).value_or(0.0);
        const IndexClass c = ClassifyIndex(p.variant, p.index);
        p.classIndex = c.classIndex;
        p.classWord = c.classWord;
        p.sampleId = stored.sample.id;
        p.sampleCode = stored.sample.code;
        p.richness = stored.richness.value_or(NoDataValue);
        p.abi = stored.abi.value_or(NoDataValue);
        p.campaign = stored.sample.campaign.trimmed();
        // An undated point still gets its class and figures, so it can be named beside the chart.
        if (!p.date.isValid()) {
            ++h.withoutDate;
            h.undated.push_back(std::move(p));
            continue;
        }
        h.points.push_back(std::move(p));
    }
    std::sort(h.points.begin(), h.points.end(), [](const HistoryPoint& a, const HistoryPoint& b) {
        // Identifiers break ties between samples of the same date, so the order never depends on
        // how the store returned them.
        return a.date != b.date ? a.date < b.date : a.sampleId < b.sampleId;
    });
    std::sort(h.undated.begin(), h.undated.end(),
              [](const HistoryPoint& a, const HistoryPoint& b) { return a.sampleId < b.sampleId; });

    int forestPoints = 0;
    for (const HistoryPoint& p : h.points)
        forestPoints += p.variant == VegetationType::Forest ? 1 : 0;
    const int paramoPoints = int(h.points.size()) - forestPoints;
    // The station's own vegetation wins. Otherwise the majority of dated points decides, and a tie
    // (for example 2 and 2) goes to Forest. Undated points take no part.
    if (stationVariant)
        h.bandVariant = stationVariant;
    else if (!h.points.empty())
        h.bandVariant = forestPoints >= paramoPoints ? VegetationType::Forest : VegetationType::Paramo;
    if (h.bandVariant) {
        // Only dated points are compared against the band variant.
        const int others = *h.bandVariant == VegetationType::Forest ? paramoPoints : forestPoints;
        h.mixedVariants = others > 0;
    }
    return h;
}

std::vector<IndexClassBand> IndexClassBands(VegetationType variant)
{
    const auto& L = IndexClassLimits(variant);
    std::vector<IndexClassBand> bands;
    // Walking from class 4 down puts the lowest band first. Class k spans from L[k+1] up to L[k],
    // and class 4 starts at 0.
    for (int k = 4; k >= 0; --k) {
        IndexClassBand b;
        b.classIndex = k;
        b.from = k == 4 ? 0 : L[k + 1];
        b.to = L[k];
        b.colour = IndexClassColour(k);
        bands.push_back(b);
    }
    return bands;
}

QString IndexVariantName(VegetationType variant)
{
    return QStringLiteral("IMEERA ") + VegetationLetter(variant);
}
