/*
 * Starts the updater from the executable's folder with the release public key, and tells the user
 * when it is missing or refused. The launch result is returned as a number.
 */
#include "ui/update/UpdaterRunner.h"

#include "update/Signature.h"
#include "update/UpdaterLaunch.h"

#include <QCoreApplication>
#include <QMessageBox>

int RunUpdater(QWidget* parent, bool automatic)
{
    const UpdaterLaunch launched = LaunchUpdater(QCoreApplication::applicationDirPath(), automatic, ReleasePublicKey());
    if (launched == UpdaterLaunch::Missing)
        QMessageBox::critical(parent, QStringLiteral("ERROR"), QStringLiteral("AppUpdater.exe not found !"));
    else if (launched == UpdaterLaunch::Refused)
        QMessageBox::critical(parent, QStringLiteral("ERROR"), QStringLiteral("Could not open 'AppUpdater.exe' !"));
    return int(launched);
}
