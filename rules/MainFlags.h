#pragma once

// Flags shared by the main window's rules; all false (0) at start.
struct MainFlags {
    bool StartupComplete = false;
    bool LineInsertAllowed = false;   // a line insert started by AddSampleLine is under way
    bool SkipStationPan = false;      // the next station scroll must not pan the map
    bool SkipSamplePan = false;       // the next sample scroll must not pan the map
    bool RegenerateMapsOnPost = false;// the next station post regenerates its map pictures
    bool MetricsSuspended = false;    // many lines are being written: no recomputation per line
    int ListedStationID = 0;          // the station whose samples the samples tab lists
};
