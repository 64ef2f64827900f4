#pragma once
#include "rules/MainSession.h"
#include "update/UpdateLimits.h"
#include "update/UpdateSettings.h"
#include "update/UrlDownload.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;
class SplashWindow;
class StartupScreen;

// The order in which the program comes to life, run once by the main window's
// start-up timer: settings file, database, tables, auxiliary lists, then the
// splash fades away and the main window is handed to the user. The session is filled
// (settings, map position, database); the window is told each step through its
// start-up screen.
class StartupSequence : public QObject {
    Q_OBJECT
public:
    StartupSequence(MainSession& session, QWidget& window, StartupScreen& screen, SplashWindow* splash);

    // RunStartupSequence. Returns false when the database could not be opened; the
    // application has then been asked to end.
    bool run();

    // Ends the update check if it runs (within about a second) and skips it if it has
    // not started: the program is being closed and must not wait for a server.
    void cancelUpdateCheck();

    // ReportStartupStep: caption and progress on the splash, painted at once.
    void reportStartupStep(const QString& caption, int step);

    // What the user sees when the database cannot be opened: by default the
    // failure's own message; the settings dialog takes this place when it exists.
    std::function<void(const QString& failure)> onConnectionFailure;
    // The steps reported so far, as "caption|position".
    QStringList reportedSteps;
    // Fade-out pause per alpha step in milliseconds (0 in tests).
    int fadePauseMs = 0;
    // The key a downloaded updater must be signed with: the release key built into the
    // program (tests give their own).
    QByteArray updatePublicKey;
    // The bounds of the check (tests make them small).
    UpdateLimits updateLimits;

private:
    bool openDatabase();
    void checkForUpdate();
    void checkReferenceTaxa();
    void fadeOutSplash();

    MainSession& session;
    QWidget& window;
    StartupScreen& screen;
    QPointer<SplashWindow> splash;
    UpdateSettings updateSettings; // read with the other settings, used at the end
    TransferCancel updateCancel = NewTransferCancel();
};
