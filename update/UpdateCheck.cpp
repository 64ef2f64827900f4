#include "update/UpdateCheck.h"

#include "update/Signature.h"
#include "update/UrlDownload.h"
#include "update/VersionStamp.h"

#include <QDir>
#include <QFile>

namespace {

UrlDownloadParams Request(const UpdateSettings& settings, const QString& path)
{
    UrlDownloadParams p;
    p.ftp = true;
    p.userName = settings.userName();
    p.password = settings.userPassword();
    p.address = settings.Host + QLatin1Char('/') + path;
    return p;
}

// Fetches a file of the account's top folder into programDir.
void FetchBeside(const UpdateSettings& settings, const QString& programDir, const QString& name)
{
    UrlDownloadParams p = Request(settings, name);
    p.saveToFile = true;
    p.localFile = QDir(programDir).filePath(name);
    DownloadAndWait(p);
}

} // namespace

UpdateCheckResult CheckForUpdate(const QString& product, const QString& programDir, const UpdateSettings& settings,
                                 const QByteArray& publicKey)
{
    UpdateCheckResult result;
    if (!settings.enabled())
        return result;
    const QString folder = StampFolder(product, programDir);
    const QString remote = RebuildStampLines(DownloadAndWait(Request(settings, folder + QLatin1Char('/') + product + QStringLiteral(".prj"))).data);
    if (remote.isEmpty())
        return result;
    const QString local = ReadLocalStamp(QDir(programDir).filePath(product + QStringLiteral(".prj")));
    if (local == remote)
        return result;

    result.newVersion = true;
    // The updater always comes from the account's top folder, also for a test install.
    const QString updater = QDir(programDir).filePath(UpdaterFileName);
    FetchBeside(settings, programDir, UpdaterFileName);
    FetchBeside(settings, programDir, QFileInfo(SignatureFileOf(updater)).fileName());
    if (QFile::exists(updater)) {
        if (VerifySignedFile(updater, publicKey)) {
            QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        } else {
            // Never keep a program whose origin cannot be shown.
            QFile::remove(updater);
            QFile::remove(SignatureFileOf(updater));
            result.updaterRejected = true;
        }
    }
    return result;
}
