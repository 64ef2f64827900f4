#include "app/startup/StartupSequence.h"

#include "settings/AppSettings.h"
#include "settings/Version.h"
#include "store/ConnectionString.h"
#include "store/QueryHelpers.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TaxaEntryController.h"
#include "ui/main/MapController.h"
#include "ui/splash/SplashWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>

StartupSequence::StartupSequence(MainWindow& w, SplashWindow* s) : window(w), splash(s)
{
    // The settings dialog shows the connection string in use, for the user to correct
    // it; the next start uses what the dialog leaves.
    onConnectionFailure = [this](const QString&) { window.showSettings(); };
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
    const AppPaths& paths = window.paths();
    AppSettings& settings = window.settings();
    // An installed copy keeps its database in the user's data folder: the first run
    // there starts from the database shipped with the program.
    if (paths.usesUserFolders() && settings.ConnectionString == paths.defaultConnectionString()
        && !QFileInfo::exists(paths.defaultDatabasePath()) && QFileInfo::exists(paths.starterDatabasePath())) {
        QDir().mkpath(QFileInfo(paths.defaultDatabasePath()).absolutePath());
        QFile::copy(paths.starterDatabasePath(), paths.defaultDatabasePath());
        QFile::setPermissions(paths.defaultDatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    try {
        window.data().ADOConnection1.open(settings.ConnectionString);
        return true;
    } catch (const DatabaseError& e) {
        if (splash)
            splash->hide();
        onConnectionFailure(e.message());
        try {
            SaveSettings(paths, settings, window.mapPosition());
        } catch (const std::exception&) {
            // The program is closing because of the database; the settings file is
            // secondary here and its failure is not worth a second message.
        }
        QCoreApplication::quit();
        return false;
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
    window.tabPager()->setCurrentIndex(0);
    for (QScrollArea* box : {window.stationsScrollBox(), window.samplesScrollBox()}) {
        box->verticalScrollBar()->setValue(0);
        box->horizontalScrollBar()->setValue(0);
    }
    const QString settingsFile = SettingsFilePath(window.paths());

    reportStartupStep(QStringLiteral("Conectando base de datos"), 2);
    window.settings() = ReadSettings(settingsFile, window.paths());
    window.mapPosition() = ReadMapPosition(settingsFile);
    if (!openDatabase())
        return false;

    reportStartupStep(QStringLiteral("Cargando tablas"), 3);
    window.data().openTables();
    // The map: its disk cache in the temporary folder, then the centre and zoom of the
    // last run.
    window.map()->startup(MapController::defaultCacheFolder(), window.mapPosition());

    reportStartupStep(QStringLiteral("Cargando datos auxiliares"), 4);
    window.taxaEntry()->loadTaxaTree();
    window.loadAuxiliaryLists();
    window.showBrowseStates();
    window.setWindowOpacity(1.0);
    window.repaint();

    reportStartupStep(QString(), 5);
    window.loadDocumentLists();
    window.startupComplete();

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
