#include "app/startup/TerminationRequest.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

} // namespace

void TerminationRequest::catchSignals()
{
    if (signalSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0) {
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
}

TerminationRequest::TerminationRequest(QObject* parent) : QObject(parent)
{
    // A signal that came before this object (while the application was being set up)
    // waits in the socket and is read as soon as the notifier looks.
    catchSignals();
    if (signalSockets[1] < 0)
        return;
    notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationRequest::onSignalled);
    closeTimer = new QTimer(this);
    closeTimer->setInterval(50);
    connect(closeTimer, &QTimer::timeout, this, &TerminationRequest::onCloseTick);
}

TerminationRequest::~TerminationRequest()
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
    for (int& socket : signalSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}

void TerminationRequest::startupFinished()
{
    started = true;
    if (requestPending)
        closeWindows();
}

void TerminationRequest::onSignalled()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(signalSockets[1], &byte, 1);
    request();
}

void TerminationRequest::request()
{
    requestPending = true;
    emit requested();
    if (started) {
        closeWindows();
    } else if (closeTimer) {
        // The start-up sequence may be waiting in a modal window (the settings dialog
        // after a failed connection): that one is left now, the rest once it is over.
        closeTimer->start();
        onCloseTick();
    }
}

void TerminationRequest::closeWindows()
{
    // Each request asks the program's windows once; a window that refuses (its
    // settings could not be written and it says so) keeps the program running until
    // the next request.
    mainWindowsAsked = false;
    if (closeTimer)
        closeTimer->start();
    onCloseTick();
}

void TerminationRequest::onCloseTick()
{
    // A modal window runs a loop of its own, nested in the handler that opened it: it
    // is left first, and the next tick looks again, since its caller may open another
    // (an outcome message after a stopped export) or still be ending (an export that
    // is stopping keeps its progress up until its thread has ended).
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    if (!started)
        return;
    if (closeTimer)
        closeTimer->stop();
    if (mainWindowsAsked)
        return;
    mainWindowsAsked = true;
    // Closing the last window ends the program; the windows post what is pending and
    // write the settings as on any other close.
    QApplication::closeAllWindows();
}
