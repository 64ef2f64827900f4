#pragma once
#include "import/ImportPlan.h"
#include "metrics/CalcMetrics.h"

#include <QSet>
#include <QString>

#include <memory>

class Database;
class PastedRowsWriter;
class SampleInputReader;
class SampleResultWriter;

// The writer of a multi-sample import of any size: stations, samples and lines go into
// the store with statements prepared once and bound per row, and each new sample's
// results are computed once and stored, inside the executor's transaction. What it
// stores is what the record rules store for the same plan (the same identifiers, each
// the largest so far plus 1; the same zeroed numbers, dates, types, campaigns, pasted
// names and results), without the tables, their events and the screen per record: the
// caller brings the tables up to date once at the end.
class PlannedSamplesWriter {
public:
    PlannedSamplesWriter(const Database& db, int newSampleType);
    ~PlannedSamplesWriter();
    PlannedSamplesWriter(const PlannedSamplesWriter&) = delete;
    PlannedSamplesWriter& operator=(const PlannedSamplesWriter&) = delete;

    // The writer's steps for ExecuteImportPlan; the setCampaign step of a single-sample
    // plan is not one of them.
    ImportWriter importWriter();

    // The last sample whose results were computed (0: none) and what its computation
    // decided: the screen shows it once the import is written, without computing again.
    int lastComputedSample() const { return lastComputed; }
    const CalcMetricsOutcome& lastOutcome() const { return last; }

private:
    int createStation(const PlannedStation& station);
    int createSample(int stationId, const std::optional<QDate>& date, const QString& campaign);
    bool addLine(int sampleId, const PlannedLine& line);
    void computeAndStoreResults(int sampleId);

    const Database& db;
    int newSampleType;
    int lastStationId = -1; // -1: not read yet
    int lastSampleId = -1;
    int lastLineId = -1;
    // The taxa of the sample being written: a sample holds one line of each.
    int sampleOfTaxa = 0;
    QSet<int> taxaOfSample;
    std::unique_ptr<PastedRowsWriter> rows;
    std::unique_ptr<SampleInputReader> inputs;
    std::unique_ptr<SampleResultWriter> results;
    int lastComputed = 0;
    CalcMetricsOutcome last;
};
