#pragma once
#include <QObject>

class QSocketNotifier;

// When the desktop session ends or the program is asked to stop (SIGTERM, SIGHUP,
// SIGINT), its windows are closed as if the user had closed them, so the settings
// file is written as on any other close. The signal handler only writes one byte to
// a socket; the closing happens in the event loop. A request that comes while the
// start-up sequence runs waits for its end (the sequence lets events through between
// its steps, and a window closed halfway would be brought back by the later steps).
class TerminationRequest : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequest(QObject* parent = nullptr);
    ~TerminationRequest() override;

    // Called when the start-up sequence is over: a waiting request is carried out now,
    // later ones at once.
    void startupFinished();

private:
    void onSignalled();
    void closeWindows();

    QSocketNotifier* notifier = nullptr;
    bool started = false;
    bool requested = false;
};
