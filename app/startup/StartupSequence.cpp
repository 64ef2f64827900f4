#include "app/startup/StartupSequence.h"
#include "metrics/ReferenceTaxa.h"

#include "settings/AppSettings.h"
#include "settings/Version.h"
#include "store/ConnectionString.h"
#include "ui/main/StartupScreen.h"
#include "ui/splash/SplashWindow.h"
#include "update/ConnectionProbe.h"
#include "update/Signature.h"
#include "update/UpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

StartupSequence::StartupSequence(MainSession& se, QWidget& w, StartupScreen& sc, SplashWindow* s)
    : updatePublicKey(ReleasePublicKey()), session(se), window(w), screen(sc), splash(s)
{
    // The settings dialog shows the connection string in use, for the user to correct
    // it; the next start uses what the dialog leaves.
    onConnectionFailure = [this](const QString& failure) { screen.showSettings(failure); };
}

void StartupSequence::reportStartupStep(const QString& caption, int step)
{
    reportedSteps << caption + QLatin1Char('|') + QString::number(step);
    if (!splash)
        return;
    splash->setCaption(caption);
    splash->setProgress(step);
    splash->raise();
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(5);
}

bool StartupSequence::openDatabase()
{
    const AppPaths& paths = session.paths;
    AppSettings& settings = session.settings;
    // An installed copy keeps its database in the user's data folder: the first run
    // there starts from the database shipped with the program.
    if (paths.usesUserFolders() && settings.ConnectionString == paths.defaultConnectionString()
        && !QFileInfo::exists(paths.defaultDatabasePath()) && QFileInfo::exists(paths.starterDatabasePath())) {
        QDir().mkpath(QFileInfo(paths.defaultDatabasePath()).absolutePath());
        QFile::copy(paths.starterDatabasePath(), paths.defaultDatabasePath());
        QFile::setPermissions(paths.defaultDatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    try {
        session.data.connection.open(settings.ConnectionString);
        return true;
    } catch (const DatabaseError& e) {
        if (splash)
            splash->hide();
        onConnectionFailure(e.message());
        try {
            SaveSettings(paths, settings, session.mapPosition);
        } catch (const std::exception&) {
            // The program is closing because of the database; the settings file is
            // secondary here and its failure is not worth a second message.
        }
        QCoreApplication::quit();
        return false;
    }
}

void StartupSequence::cancelUpdateCheck()
{
    updateCancel->store(true);
}

void StartupSequence::checkForUpdate()
{
    // Without a configured server nothing is contacted. An installed copy whose folder
    // the user cannot write is not checked either: no updater could replace its files.
    if (!updateSettings.enabled() || session.paths.usesUserFolders() || updateCancel->load())
        return;
    if (!InternetAvailable(updateSettings.ProbeHost, updateSettings.ProbePort))
        return;
    // The check's transfers run on a worker thread while this one keeps the windows
    // painted and answers a request to close, which cancels it.
    const UpdateCheckResult found = CheckForUpdate(ProductName, session.paths.executableDir(), updateSettings,
                                                   updatePublicKey, updateLimits, updateCancel);
    if (found.newVersion)
        screen.showNewVersionNotice();
    if (found.updaterRejected)
        screen.showStartupWarning(QStringLiteral("No se pudo verificar la actualización descargada: se ha descartado."));
}

void StartupSequence::checkReferenceTaxa()
{
    // Only the reference taxa are read; the samples are looked up (by taxon) only
    // when some taxon is faulty. Said last, so no other start-up line covers it.
    try {
        const ReferenceTaxaCheck check = CheckReferenceTaxa(session.data.connection);
        if (!check.ok())
            screen.showStartupWarning(FaultyTaxaWarning(check, SamplesUsingTaxa(session.data.connection, check.ids)));
    } catch (const DatabaseError& e) {
        screen.showStartupWarning(QStringLiteral("No se pueden leer los taxones de referencia: ") + e.message());
    }
}

void StartupSequence::fadeOutSplash()
{
    if (!splash)
        return;
    for (int alpha = 255; alpha > 50; alpha -= 10) {
        splash->setWindowOpacity(alpha / 255.0);
        splash->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(fadePauseMs);
    }
}

bool StartupSequence::run()
{
    // 1. Caption with the version.
    window.setWindowTitle(QStringLiteral("HIDROVAL ") + VersionText(ReadExecutableVersion()));
    reportStartupStep(QStringLiteral("Cargando configuración"), 1);
    screen.resetView();
    const QString settingsFile = SettingsFilePath(session.paths);

    reportStartupStep(QStringLiteral("Conectando base de datos"), 2);
    session.settings = ReadSettings(settingsFile, session.paths);
    session.mapPosition = ReadMapPosition(settingsFile);
    updateSettings = ReadUpdateSettings(settingsFile);
    if (!openDatabase())
        return false;

    reportStartupStep(QStringLiteral("Cargando tablas"), 3);
    session.data.openTables();
    // The map: its disk cache (the temporary folder, or the user's cache folder for an
    // installed copy), then the centre and zoom of the last run.
    screen.startMap(session.paths.tileCacheFolder(), session.mapPosition);

    reportStartupStep(QStringLiteral("Cargando datos auxiliares"), 4);
    screen.loadLists();
    window.setWindowOpacity(1.0);
    window.repaint();

    reportStartupStep(QString(), 5);
    screen.loadDocumentLists();
    screen.startupComplete();
    checkForUpdate();
    checkReferenceTaxa();

    reportStartupStep(QStringLiteral("Carga finalizada"), 6);
    QThread::msleep(10);
    fadeOutSplash();
    if (splash) {
        splash->hide();
        splash->deleteLater();
        splash = nullptr;
    }
    window.setEnabled(true);
    return true;
}
