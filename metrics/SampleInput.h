#pragma once
#include "metrics/SampleMetrics.h"
#include "store/Taxon.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QString>

#include <memory>

class Database;
class SampleInputRows;

// A sample's station as the computation needs it.
struct StationInfo {
    bool found = false;
    QString vegetation; // TipoFormVegetal, empty when NULL
    QString code;       // Codigo, empty when NULL
};

// Where the computation of a sample reads what lies outside the sample record: its
// station and its lines. One sample at a time from the store (SampleInputReader), or
// every sample read beforehand in one pass (the batch recomputation).
class MetricsSource {
public:
    virtual ~MetricsSource() = default;
    virtual StationInfo station(qint64 stationId) = 0;
    // The sums and quantities of the sample's lines, `type` being its quantification.
    virtual MetricsInput input(qint64 sampleId, int type) = 0;
    // The date part of the sample code (SampleDateText).
    virtual QString dateText(const QDate& date, const QLocale& locale);
};

// The statements that read what the metrics of a sample need, prepared once and
// run for any number of samples on the same connection.
class SampleInputReader : public MetricsSource {
public:
    explicit SampleInputReader(const Database& db);
    ~SampleInputReader() override;

    const Database& database() const { return db; }
    StationInfo station(qint64 stationId) override;
    // Every line of the sample through Que_MuestraDAT in one statement, in the order
    // the lines were entered (their ID): the sums and counts taken in that order, a
    // NULL quantity or score read as 0, every line counted in S. The reference taxa
    // are checked (CheckReferenceTaxa) before the first sample is read.
    MetricsInput input(qint64 sampleId, int type) override;

private:
    const Database& db;
    QSet<qint64> faultyTaxa;
    bool taxaChecked = false;
    std::unique_ptr<SampleInputRows> rows;
};

// What a line's taxon brings to the sums: its flags and index score (TaxonTraits), and
// whether its reference data are faulty.
struct LineTaxon {
    TaxonTraits traits;
    qint64 faultyId = 0; // the taxon, when its reference data are faulty: nothing is computed
};

// Adds one line to the sums, in the order the lines were entered: a NULL quantity
// reads as 0, every line counts in S.
void AddLineToInput(MetricsInput& in, double quantity, const LineTaxon& taxon);

// One sample's inputs, without keeping the statements.
MetricsInput ReadMetricsInput(const Database& db, qint64 sampleId, int type);
