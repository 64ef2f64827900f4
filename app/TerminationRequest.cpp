/*
 * Turns SIGTERM, SIGHUP and SIGINT into work for the event loop. The handler writes one byte to
 * one end of a socket pair, and a socket notifier on the other end wakes onSignalled. The windows
 * are closed once both a signal and startupFinished have come, in whichever order.
 */
#include "app/TerminationRequest.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // write is async-signal-safe; its result is ignored because a handler has nowhere to report
    // it.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

} // namespace

TerminationRequest::TerminationRequest(QObject* parent) : QObject(parent)
{
    // If the pair cannot be made, no notifier or handler is set and the signals keep their
    // previous action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationRequest::onSignalled);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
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
    if (requested)
        closeWindows();
}

void TerminationRequest::onSignalled()
{
    char byte = 0;
    // Reading the byte empties the socket, so the notifier does not fire again for the same
    // signal.
    [[maybe_unused]] const ssize_t read = ::read(signalSockets[1], &byte, 1);
    requested = true;
    if (started)
        closeWindows();
}

void TerminationRequest::closeWindows()
{
    // Closing the last window ends the program; a window that refuses to close (its
    // settings could not be written and it says so) keeps it running.
    QApplication::closeAllWindows();
}
