#pragma once
#include <QObject>

class QSocketNotifier;
class QTimer;

// When the desktop session ends or the program is asked to stop (SIGTERM, SIGHUP,
// SIGINT), its windows are closed as if the user had closed them, so the settings
// file is written as on any other close. The signal handler only writes one byte to
// a socket; the closing happens in the event loop. A request that comes while the
// start-up sequence runs waits for its end (the sequence lets events through between
// its steps, and a window closed halfway would be brought back by the later steps).
// Modal windows are closed first, innermost first, each as its own Escape would close
// it: the program's window can only end once every modal loop under it has returned.
class TerminationRequest : public QObject {
    Q_OBJECT
public:
    // Catches the signals from now on, before any window or the application object
    // exists; what comes meanwhile is carried out once a TerminationRequest exists.
    static void catchSignals();

    explicit TerminationRequest(QObject* parent = nullptr);
    ~TerminationRequest() override;

    // Called when the start-up sequence is over: a waiting request is carried out now,
    // later ones at once.
    void startupFinished();

    // The same as a signal: closing the splash during the start-up asks for this.
    void request();

signals:
    // A request has come; whatever the start-up waits for (the update check) should end.
    void requested();

private:
    void onSignalled();
    void closeWindows();
    void onCloseTick();

    QSocketNotifier* notifier = nullptr;
    QTimer* closeTimer = nullptr;
    bool mainWindowsAsked = false;
    bool started = false;
    bool requestPending = false;
};
