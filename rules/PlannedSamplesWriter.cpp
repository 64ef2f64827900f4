#include "rules/PlannedSamplesWriter.h"

#include "metrics/CalcMetrics.h"
#include "metrics/SampleInput.h"
#include "store/Database.h"
#include "store/PastedRowsWriter.h"
#include "store/SampleLineStore.h"
#include "store/SampleStore.h"
#include "store/StationStore.h"

#include <algorithm>

PlannedSamplesWriter::PlannedSamplesWriter(const Database& db, int newSampleType)
    : db(db), newSampleType(newSampleType), rows(std::make_unique<PastedRowsWriter>(db))
{
}

PlannedSamplesWriter::~PlannedSamplesWriter() = default;

ImportWriter PlannedSamplesWriter::importWriter()
{
    ImportWriter w;
    w.createStation = [this](const PlannedStation& s) { return createStation(s); };
    w.createSample = [this](int station, const std::optional<QDate>& date, const QString& campaign) {
        return createSample(station, date, campaign);
    };
    w.addLine = [this](int sample, const PlannedLine& line) { return addLine(sample, line); };
    w.computeAndStoreResults = [this](int sample) { computeAndStoreResults(sample); };
    return w;
}

int PlannedSamplesWriter::createStation(const PlannedStation& station)
{
    // A deleted station's samples keep its identifier: a new station never takes
    // one that samples still carry. Only this writer adds rows from here on, so the
    // largest identifier grows with each station it creates.
    if (lastStationId < 0)
        lastStationId = StationStore(db).nextFreeId() - 1;
    const int id = lastStationId + 1;
    rows->addStation(id, station.code, station.name, station.vegetation);
    lastStationId = id;
    return id;
}

int PlannedSamplesWriter::createSample(int stationId, const std::optional<QDate>& date, const QString& campaign)
{
    if (lastSampleId < 0)
        lastSampleId = SampleStore(db).nextFreeId() - 1;
    const int id = lastSampleId + 1;
    // A sample placed in time by its campaign alone has no date; one with neither is
    // given today's, as a sample created by hand.
    const std::optional<QDate> stored = date || !campaign.isEmpty() ? date : std::optional(QDate::currentDate());
    rows->addSample(id, stationId, stored, newSampleType, campaign);
    lastSampleId = id;
    return id;
}

bool PlannedSamplesWriter::addLine(int sampleId, const PlannedLine& line)
{
    if (sampleId != sampleOfTaxa) {
        sampleOfTaxa = sampleId;
        taxaOfSample.clear();
    }
    // The first line of a taxon wins, as when the taxon is added by hand.
    if (taxaOfSample.contains(line.taxonId))
        return false;
    taxaOfSample.insert(line.taxonId);
    if (lastLineId < 0)
        lastLineId = SampleLineStore(db).nextFreeId() - 1;
    const int id = lastLineId + 1;
    rows->addLine(id, sampleId, line.taxonId, line.quantity, line.originalName, line.pastedText);
    lastLineId = id;
    return true;
}

void PlannedSamplesWriter::computeAndStoreResults(int sampleId)
{
    if (!inputs) {
        inputs = std::make_unique<SampleInputReader>(db);
        results = std::make_unique<SampleResultWriter>(db);
    }
    const PastedRowsWriter::StoredSample stored = rows->storedSample(sampleId);
    const SampleFields fields{QVariant(sampleId), stored.stationId, stored.date, stored.type, stored.campaign};
    // The sample is computed as "Recalcular" computes it in edit state with storing:
    // its code, its results and the picture of its index class; nothing is shown.
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true;
    last = CalcMetrics(*inputs, fields, options);
    lastComputed = sampleId;
    results->write(sampleId, last);
}
