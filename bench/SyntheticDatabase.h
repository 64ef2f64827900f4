#pragma once
#include <QString>

// Builds (once) a large database for the benchmarks: the starter database plus
// `stations` located stations, `samples` samples spread over them and
// `linesPerSample` taxa lines per sample drawn from the reference taxa.
// Returns its path; an existing file with the same sizes is reused.
struct SyntheticSize {
    int stations = 10000;
    int samples = 100000;
    int linesPerSample = 20;
};

QString SyntheticDatabasePath(const SyntheticSize& size = {});

class Database;

// Writes into a starter database one forest station with one sample of `lines` lines,
// each of a taxon of its own (with its scores and flags, so that every line counts in
// every metric): the sample a line post or "Recalcular" computes at its largest.
void WriteSampleWithOwnTaxa(const Database& db, int lines);
