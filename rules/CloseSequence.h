#pragma once
#include "settings/AppSettings.h"
#include "store/DatabaseCompaction.h"

#include <functional>

class MainData;

// What the compaction at close asks of the main window.
class CompactionScreen {
public:
    virtual ~CompactionScreen() = default;
    virtual void hideMainWindow() = 0;
    // A small window with the text while the compaction works (it may take seconds).
    virtual void showCompactionProgress(const QString& text) = 0;
    virtual void hideCompactionProgress() = 0;
    // A message box with a warning icon and an OK button.
    virtual void showCompactionFailed(const QString& message, const QString& title) = 0;
};

// Runs a compaction to its end.
using CompactionRunner = std::function<CompactionResult(const QString& database)>;

// The compaction on a worker thread while this thread goes on processing events (no user
// input), so the progress window is painted; answers when it has finished.
CompactionResult CompactInBackground(const QString& database, const CompactionFault& fault = {});

inline const QString CompactionProgressText = QStringLiteral("Compactando base de datos");

// The close's compaction, run after the settings were saved (a failure to save them
// keeps the window open before this is reached). When CompactDB is 0 nothing happens.
// Otherwise: the window is hidden, the tables and the connection are closed, and the
// database named by "Data Source=" in ConnectionString (see CompactionTarget) is
// compacted; a failure shows CompactionFailureText with CompactionFailedTitle. A
// connection string without that key, or naming no existing file, ends without
// compaction and without message.
void CompactDatabase(MainData& data, const AppSettings& settings, CompactionScreen& screen,
                     const CompactionRunner& run = [](const QString& d) { return CompactInBackground(d); });
