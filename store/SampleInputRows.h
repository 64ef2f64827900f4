#pragma once
#include "store/Taxon.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Database;
class SqliteStatement;

// A sample's station as the computation of the sample reads it.
struct StationTraits {
    QString vegetation; // TipoFormVegetal, empty when NULL
    QString code;       // Codigo, empty when NULL
};

// One line of a sample with its taxon's traits, as Que_MuestraDAT joins them: a line
// of no listed taxon has no flag and no score.
struct LineWithTaxon {
    double quantity = 0;           // Cantidad, 0 when NULL
    TaxonTraits taxon;
    std::optional<qint64> taxonId; // IDTaxon, when it is an integer
};

// What the computation of one sample reads besides its record: its station and its
// lines. Each statement is prepared on first use and run again for any number of
// samples on the same connection.
class SampleInputRows {
public:
    explicit SampleInputRows(const Database& db);
    ~SampleInputRows();
    SampleInputRows(const SampleInputRows&) = delete;
    SampleInputRows& operator=(const SampleInputRows&) = delete;

    // The station of that identifier; none when there is no such station.
    std::optional<StationTraits> station(qint64 stationId);
    // Every line of the sample in the order the lines were entered (their ID), in one
    // statement.
    void forEachLine(qint64 sampleId, const std::function<void(const LineWithTaxon& line)>& line);

private:
    const Database& db;
    std::unique_ptr<SqliteStatement> stationQuery;
    std::unique_ptr<SqliteStatement> linesQuery;
};
