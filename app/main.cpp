// HIDROVAL: ecological quality of high-Andean rivers from benthic macroinvertebrates.
#include "app/HidrovalApplication.h"
#include "app/startup/TerminationRequest.h"
#include "settings/AppPaths.h"
#include "app/startup/StartupSequence.h"
#include "ui/main/MainWindow.h"
#include "ui/splash/SplashWindow.h"

#include <QScreen>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv)
{
    // Setting up the application and the documents' web engine takes a moment: a
    // request to stop that comes meanwhile must not kill the program halfway.
    TerminationRequest::catchSignals();
    // Qt WebEngine cannot start its sandbox as root, and the documents viewer would
    // then take the whole program down; other users keep the sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    HidrovalApplication app(argc, argv);
    TerminationRequest termination;

    // The main window first (it is the application's window), then the splash,
    // visible at once. The program takes no command-line arguments.
    MainSession session(AppPaths::current());
    MainWindow window(session);
    auto* splash = new SplashWindow;
    splash->show();

    window.setWindowOpacity(0.0);
    window.setEnabled(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    splash->raise();

    StartupSequence sequence(session, window, window, splash);
    sequence.fadePauseMs = 15;
    // A request to end (a signal, or the splash closed) stops the update check at once,
    // so that the start-up ends promptly and the windows then close as usual.
    QObject::connect(&termination, &TerminationRequest::requested, &sequence, &StartupSequence::cancelUpdateCheck);
    QObject::connect(splash, &SplashWindow::closedByUser, &termination, &TerminationRequest::request);
    QTimer startupTimer;
    startupTimer.setSingleShot(true);
    startupTimer.setInterval(500);
    QObject::connect(&startupTimer, &QTimer::timeout, &window, [&] {
        startupTimer.stop();
        if (sequence.run())
            window.afterStartup();
        termination.startupFinished();
    });
    startupTimer.start();
    return app.exec();
}
