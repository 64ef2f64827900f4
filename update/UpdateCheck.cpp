/*
 * Runs the start-up update check. It fetches the server's stamp and compares it with the installed
 * one. When they differ, it fetches the updater and its ".sig" and keeps the updater only if its
 * signature verifies. Every request shares one deadline and one cancel flag, and it blocks through
 * DownloadAndWait.
 */
#include "update/UpdateCheck.h"

#include "update/Signature.h"
#include "update/VersionStamp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace {

// One request of the check: the account, the size bound, and what is left of the
// check's time.
UrlDownloadParams Request(const UpdateSettings& settings, const QString& path, qint64 maxBytes,
                          const QDeadlineTimer& deadline, const TransferCancel& cancel)
{
    UrlDownloadParams p;
    p.ftp = true;
    p.userName = settings.userName();
    p.password = settings.userPassword();
    p.address = settings.Host + QLatin1Char('/') + path;
    p.maxBytes = maxBytes;
    // Each request gets only what remains of the shared deadline, never less than 1 ms. For
    // example, with 60000 ms in all and 58500 spent on the stamp, the updater gets 1500 ms.
    p.timeoutMs = int(std::max<qint64>(1, deadline.remainingTime()));
    p.cancel = cancel;
    return p;
}

bool Cancelled(const TransferCancel& cancel)
{
    return cancel && cancel->load();
}

} // namespace

UpdateCheckResult CheckForUpdate(const QString& product, const QString& programDir, const UpdateSettings& settings,
                                 const QByteArray& publicKey, const UpdateLimits& limits, const TransferCancel& cancel)
{
    UpdateCheckResult result;
    if (!settings.enabled())
        return result;
    const QDeadlineTimer deadline(std::max(1, limits.checkTimeoutMs));
    const QString folder = StampFolder(product, programDir);
    const UrlDownloadResult stamp = DownloadAndWait(
        Request(settings, folder + QLatin1Char('/') + product + QStringLiteral(".prj"), limits.stampBytes, deadline, cancel));
    // The stamp's failure is reported even when an empty stamp ends the check here.
    result.failure = stamp.failure;
    const QString remote = RebuildStampLines(stamp.data);
    // An empty rebuilt stamp, from a failed or blank download, means nothing to compare, so no new
    // version is reported.
    if (remote.isEmpty() || Cancelled(cancel))
        return result;
    const QString local = ReadLocalStamp(QDir(programDir).filePath(product + QStringLiteral(".prj")));
    if (local == remote)
        return result;

    result.newVersion = true;
    // The updater always comes from the account's top folder, also for a test install.
    const QString updater = QDir(programDir).filePath(UpdaterFileName);
    const QString signature = SignatureFileOf(updater);
    // The updater comes before its signature, and the loop stops at the first failure, so a
    // missing updater never fetches a signature.
    for (const auto& [file, maxBytes] : {std::pair{updater, limits.updaterBytes}, std::pair{signature, limits.signatureBytes}}) {
        // Only the file name goes into the server path, which is why both files come from the
        // account's top folder.
        UrlDownloadParams p = Request(settings, QFileInfo(file).fileName(), maxBytes, deadline, cancel);
        p.saveToFile = true;
        p.localFile = file;
        const UrlDownloadResult got = DownloadAndWait(p);
        if (!got.failure.isEmpty()) {
            result.failure = QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), got.failure);
            break;
        }
    }
    // After a cancel, the result never claims a new version, even though the stamps differed.
    if (Cancelled(cancel)) {
        result.newVersion = false;
        return result;
    }
    // The updater may also be one left from an earlier run, or one the download skipped as
    // current, so it is checked either way.
    if (QFile::exists(updater)) {
        if (VerifySignedFile(updater, publicKey)) {
            // Adds execute permission for all three classes so that LaunchUpdater can start it.
            QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        } else {
            // Never keep a program whose origin cannot be shown.
            QFile::remove(updater);
            QFile::remove(signature);
            result.updaterRejected = true;
        }
    }
    return result;
}
