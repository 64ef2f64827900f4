#pragma once
#include <QtGlobal>

// How much the update may fetch and for how long, whatever a server sends. A stamp is a
// few bytes and a signature 64; the updater is one program and the release the
// program's folder. Each bound covers the whole of its transfers, not a single read.
struct UpdateLimits {
    qint64 stampBytes = 4 * 1024;
    qint64 signatureBytes = 4 * 1024;
    qint64 updaterBytes = qint64(64) * 1024 * 1024;
    qint64 archiveBytes = qint64(512) * 1024 * 1024;
    // The start-up check as a whole: the stamp, and the updater with its signature.
    int checkTimeoutMs = 60 * 1000;
    // The updater's downloads as a whole: the stamp, the archive and its signature.
    int updateTimeoutMs = 30 * 60 * 1000;
    // Within that, a stamp or a signature on its own: a few bytes need no minutes.
    int smallFileTimeoutMs = 60 * 1000;
};
