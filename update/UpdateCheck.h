#pragma once
#include "update/UpdateLimits.h"
#include "update/UpdateSettings.h"
#include "update/UrlDownload.h"

#include <QByteArray>
#include <QString>

// The updater program's file name beside the executable, and the product's name on the
// server.
inline const QString UpdaterFileName = QStringLiteral("AppUpdater");
inline const QString ProductName = QStringLiteral("HIDROVAL");

struct UpdateCheckResult {
    bool newVersion = false; // the server's stamp differs from the installed one
    // A downloaded updater came without a valid signature and was deleted: the notice
    // still shows, and a click finds no updater.
    bool updaterRejected = false;
    // Why the stamp or the updater could not be fetched (time, size, connection,
    // cancellation); empty when both came or nothing was to be fetched.
    QString failure;
};

// CheckForUpdate: compares the server's stamp with product + ".prj" in programDir and,
// when they differ, fetches the updater and its signature into programDir. Transfers run
// on a worker thread while this thread keeps processing events; together they never
// take longer than limits.checkTimeoutMs nor fetch more than the limits' sizes, and
// setting cancel ends them within about a second (no new version is then reported).
// Nothing is contacted when the settings have no host. Raises std::runtime_error when a
// missing local stamp file cannot be created.
UpdateCheckResult CheckForUpdate(const QString& product, const QString& programDir, const UpdateSettings& settings,
                                 const QByteArray& publicKey, const UpdateLimits& limits = {},
                                 const TransferCancel& cancel = {});
