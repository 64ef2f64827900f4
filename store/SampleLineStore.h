#pragma once
#include "store/SampleLine.h"

#include <QList>

class Database;

// The lines of the samples (Tbl_MuestraDat) as SampleLine records.
class SampleLineStore {
public:
    explicit SampleLineStore(const Database& db) : db(db) {}

    // The lines of one sample, by identifier.
    QList<SampleLine> ofSample(int sampleId) const;
    // Deletes every line of one sample; lines of no sample are left alone.
    void removeOfSample(int sampleId) const;

private:
    const Database& db;
};
