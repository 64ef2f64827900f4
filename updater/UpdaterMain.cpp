// hidroval-updater /AUTOUPDATE | /ROLLBACK: replaces the program in its own folder with
// the release the update server publishes, or puts the previous one back, then starts
// HIDROVAL again.
#include "settings/AppPaths.h"
#include "settings/AppSettings.h"
#include "update/ProtectedFiles.h"
#include "update/ReleaseInstall.h"
#include "update/Signature.h"
#include "update/UpdateCheck.h"
#include "update/UpdateSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <cerrno>

namespace {

QByteArray TrustedKey()
{
#ifdef HIDROVAL_UPDATER_KEY_HEX
    return QByteArray::fromHex(QByteArrayLiteral(HIDROVAL_UPDATER_KEY_HEX));
#else
    return ReleasePublicKey();
#endif
}

// HIDROVAL closes after starting the updater (saving its settings and compacting its
// database): its files are replaced only once it is gone.
void WaitForProgramToClose()
{
    bool ok = false;
    const qint64 pid = qEnvironmentVariable("HIDROVAL_PID").toLongLong(&ok);
    if (!ok || pid <= 0)
        return;
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
        QThread::msleep(100);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const bool autoUpdate = args.contains(QStringLiteral("/AUTOUPDATE"), Qt::CaseInsensitive);
    const bool rollBack = args.contains(QStringLiteral("/ROLLBACK"), Qt::CaseInsensitive);
    if (!autoUpdate && !rollBack) {
        err << "Uso: " << QCoreApplication::applicationName() << " /AUTOUPDATE | /ROLLBACK\n";
        return 2;
    }
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString program = QDir(programDir).filePath(ProductName);
    WaitForProgramToClose();

    InstallOutcome outcome;
    if (autoUpdate) {
        const AppPaths paths(program);
        const QString settingsFile = SettingsFilePath(paths);
        // The user's files under whatever names the settings give them, besides the
        // default ones: no release replaces them.
        const QStringList userFiles = {settingsFile, paths.defaultSettingsPath(), paths.defaultDatabasePath(),
                                       DatabaseOfConnectionString(ReadSettings(settingsFile, paths).ConnectionString)};
        outcome = RunAutoUpdate(programDir, ProductName, ReadUpdateSettings(settingsFile), TrustedKey(), userFiles);
    } else {
        outcome = RollBackRelease(programDir);
    }
    err << ProductName << ": " << outcome.message << '\n';
    err.flush();
    // HIDROVAL comes back in any case: updated, or as it was when the update failed.
    if (QFile::exists(program))
        QProcess::startDetached(program, {}, programDir);
    return outcome.installed ? 0 : 1;
}
