#pragma once
#include "metrics/SampleMetrics.h"

#include <QSqlQuery>
#include <QString>

#include <optional>

class Database;

// A sample's station as the computation needs it.
struct StationInfo {
    bool found = false;
    QString vegetation; // TipoFormVegetal, empty when NULL
    QString code;       // Codigo, empty when NULL
};

// The statements that read what the metrics of a sample need, prepared once and
// run for any number of samples on the same connection.
class SampleInputReader {
public:
    explicit SampleInputReader(const Database& db);

    const Database& database() const { return db; }
    StationInfo station(qint64 stationId);
    // Every line of the sample through Que_MuestraDAT in one statement, in the order
    // the lines were entered (their ID): the sums and counts taken in that order, a
    // NULL quantity or score read as 0, every line counted in S.
    MetricsInput input(qint64 sampleId, int type);

private:
    const Database& db;
    std::optional<QSqlQuery> stationQuery;
    std::optional<QSqlQuery> linesQuery;
};

// One sample's inputs, without keeping the statements.
MetricsInput ReadMetricsInput(const Database& db, qint64 sampleId, int type);
