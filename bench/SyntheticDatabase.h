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
