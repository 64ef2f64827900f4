/*
 * Starts the updater as a detached process, but only after its signature has been checked again at
 * launch time. The updater gets the program's folder as its working directory and this process's
 * id in its environment.
 */
#include "update/UpdaterLaunch.h"

#include "update/Signature.h"
#include "update/UpdateCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

UpdaterLaunch LaunchUpdater(const QString& programDir, bool automatic, const QByteArray& publicKey)
{
    const QString updater = QDir(programDir).filePath(UpdaterFileName);
    if (!QFile::exists(updater))
        return UpdaterLaunch::Missing;
    // Checked again because the file may have changed since CheckForUpdate verified it; a failing
    // updater and its signature are both removed.
    if (!VerifySignedFile(updater, publicKey)) {
        QFile::remove(updater);
        QFile::remove(SignatureFileOf(updater));
        return UpdaterLaunch::Missing;
    }
    QProcess process;
    process.setProgram(updater);
    // The flag is the only argument and is passed only for an automatic update.
    process.setArguments(automatic ? QStringList{QStringLiteral("/AUTOUPDATE")} : QStringList());
    process.setWorkingDirectory(programDir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The updater inherits the full system environment plus this one variable.
    environment.insert(QStringLiteral("HIDROVAL_PID"), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    // A detached process outlives this program; Refused covers only a failed start.
    return process.startDetached() ? UpdaterLaunch::Started : UpdaterLaunch::Refused;
}
