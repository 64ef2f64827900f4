#pragma once
#include <QString>

// Builds (once) a database for recomputation figures: the starter database plus
// 10 000 stations (forest, paramo, a few without a usable vegetation) and 100 000
// samples of every quantification type, with 1 to 16 lines each (about 850 000),
// and the faults the record checks stop on: samples without a type, a station or a
// date, percentages that do not add up, classes out of range, lines of samples
// entered interleaved, lines of no sample. Returns its path; an existing file is
// reused.
QString MixedSamplesDatabasePath(int samples = 100000);
