#pragma once
#include <QByteArray>
#include <QString>

// RunUpdater's answer: 0 started, 1 no updater, 2 the system would not start it.
enum class UpdaterLaunch { Started = 0, Missing = 1, Refused = 2 };

// Starts the updater beside the executable (with "/AUTOUPDATE" when automatic) in the
// program's folder, after checking its signature once more: an updater that does not
// verify is deleted and counts as missing. The updater learns the caller's process id
// (HIDROVAL_PID) so that it waits for the program to close before replacing its files.
UpdaterLaunch LaunchUpdater(const QString& programDir, bool automatic, const QByteArray& publicKey);
