#pragma once
#include <QLocale>
#include <QMap>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

class Database;

// What a recomputation of every sample did.
struct RecalcSummary {
    int total = 0;
    int computed = 0;            // completed, results stored
    QMap<QString, int> warned;   // completed with a continue warning, by its text
    QMap<QString, int> stoppedBy; // stopped by a warning (results left cleared), by its text
    // The samples left uncomputed because a line's taxon has faulty reference data
    // (counted in stoppedBy too), in identifier order.
    std::vector<qint64> faultyTaxaSamples;
    int stopped() const;
};

// A sample whose computation failed; nothing was written.
struct RecalcError : std::runtime_error {
    RecalcError(qint64 sampleId, const QString& reason);
    qint64 sampleId;
    QString text;
};

// Computes and stores the results of every sample of the database, as the
// "Recalcular" button does for one (edit, compute with storing, post): the same
// checks, sample code and stored fields. One transaction: on any failure
// (RecalcError, DatabaseError) it is rolled back and nothing is written.
// `progress` is told (done, total) now and then, and at the end.
RecalcSummary RecalcAllSamples(const Database& db, const QLocale& locale = QLocale(),
                               const std::function<void(int done, int total)>& progress = {});
