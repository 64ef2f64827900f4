#pragma once
#include <QtGlobal>

#include <functional>

// Rows written so far and rows in all. Returning false stops the export; nothing is
// left behind. It is called once more when the files are complete (done == total
// again), just before they take their names, so that a stop asked for while the
// files were being completed still discards them.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// Counts an export's rows and reports them every so many, so that a long export can be
// watched and stopped between rows without a report for each one.
struct ExportCounter {
    const ExportProgress& progress;
    qint64 total = 0;
    qint64 done = 0;
    bool step() // one row written: false when the export is to stop
    {
        ++done;
        return !progress || (done % 2048 && done != total) || progress(done, total);
    }
    // Asked once the files are complete, before they take their names: a stop that
    // came while the last of them was being saved still leaves nothing behind.
    bool finish() const { return !progress || progress(total, total); }
};
