/*
 * Reads a sample's lines, each joined with its taxon's traits, and sums them into the MetricsInput
 * that the computation uses. A reader checks the reference taxa on its first input call and keeps
 * the faulty identifiers for later calls. Every line naming a faulty taxon adds that taxon to the
 * input's faultyTaxa.
 */
#include "metrics/SampleInput.h"

#include "metrics/MetricFormat.h"
#include "metrics/ReferenceTaxa.h"
#include "store/SampleInputRows.h"

#include <algorithm>

QString MetricsSource::dateText(const QDate& date, const QLocale& locale)
{
    return SampleDateText(date, locale);
}

SampleInputReader::SampleInputReader(const Database& db) : db(db), rows(std::make_unique<SampleInputRows>(db)) {}

SampleInputReader::~SampleInputReader() = default;

StationInfo SampleInputReader::station(qint64 stationId)
{
    const std::optional<StationTraits> found = rows->station(stationId);
    if (!found)
        return {};
    // The first member marks the station as found. A missing station gives a default StationInfo.
    return {true, found->vegetation, found->code};
}

// Flag bits 0 to 6 add the line's quantity to the guild sums. Bits 7 to 9 add one line to the
// tolerant, intolerant and EPT counts. S counts lines, and ABI adds the score once per line.
void AddLineToInput(MetricsInput& in, double c, const LineTaxon& t)
{
    double* const sums[] = {&in.G_Col, &in.G_Dep, &in.G_Fij, &in.G_Fil, &in.G_Ras, &in.G_Esc, &in.G_Tri};
    double* const counts[] = {&in.n_Tol, &in.n_Intol, &in.n_EPT};
    in.quantities.push_back(c);
    in.N += c;
    in.S += 1;
    for (int g = 0; g < 7; ++g) {
        if (t.traits.flags & (1u << g))
            *sums[g] += c;
    }
    for (int f = 0; f < 3; ++f) {
        if (t.traits.flags & (1u << (7 + f)))
            *counts[f] += 1;
    }
    in.ABI += t.traits.score;
    // A faultyId of 0 means the taxon is sound. Each faulty taxon is listed once, in the order it
    // first appears.
    if (t.faultyId && std::find(in.faultyTaxa.begin(), in.faultyTaxa.end(), t.faultyId) == in.faultyTaxa.end())
        in.faultyTaxa.push_back(t.faultyId);
}

MetricsInput SampleInputReader::input(qint64 sampleId, int type)
{
    if (!taxaChecked) {
        faultyTaxa = CheckReferenceTaxa(db).ids;
        taxaChecked = true;
    }
    MetricsInput in;
    in.type = type;
    rows->forEachLine(sampleId, [&](const LineWithTaxon& line) {
        LineTaxon taxon;
        taxon.traits = line.taxon;
        if (!faultyTaxa.isEmpty() && line.taxonId && faultyTaxa.contains(*line.taxonId))
            taxon.faultyId = *line.taxonId;
        AddLineToInput(in, line.quantity, taxon);
    });
    return in;
}

MetricsInput ReadMetricsInput(const Database& db, qint64 sampleId, int type)
{
    // This makes a new reader, so the reference taxa are checked again on every call. A batch
    // should keep one SampleInputReader instead.
    SampleInputReader reader(db);
    return reader.input(sampleId, type);
}
