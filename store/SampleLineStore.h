#pragma once
#include "store/SampleLine.h"

#include <QList>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

class Database;

// The lines of the samples (Tbl_MuestraDat) as SampleLine records.
class SampleLineStore {
public:
    explicit SampleLineStore(const Database& db) : db(db) {}

    // The lines of one sample, by identifier.
    QList<SampleLine> ofSample(int sampleId) const;
    // Deletes every line of one sample; lines of no sample are left alone.
    void removeOfSample(int sampleId) const;

    // One line by its identifier; nothing when there is none.
    std::optional<SampleLine> byId(int lineId) const;
    // The identifier of the sample's line of this taxon, 0 when it has none.
    int lineOfTaxon(int sampleId, int taxonId) const;
    // The identifier a new line takes: past the largest.
    int nextFreeId() const;
    // Writes a new line under the next free identifier and returns it. Numbers the line
    // leaves unset are stored as 0, as a line typed in the grid always was; the name as
    // pasted only where the database has the column (one made by an earlier version and
    // opened read-only has not).
    int add(const SampleLine& line) const;
    // A line's quantity (NULL for none).
    void setQuantity(int lineId, std::optional<double> quantity) const;
    void remove(int lineId) const;

    // Every line of every sample in the order the lines were entered (their ID), in
    // one statement.
    void forEachQuantityInEntryOrder(const std::function<void(const LineQuantity& line)>& line) const;
    // The samples with at least one line of the given taxa, in identifier order; lines
    // of samples that do not exist are left out.
    std::vector<qint64> samplesWithTaxa(const QSet<qint64>& taxa) const;

private:
    const Database& db;
};
