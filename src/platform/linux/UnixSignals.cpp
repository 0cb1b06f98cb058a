// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/UnixSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// At file level because a signal handler is handed no object: it writes to end 0, and the notifier
// made in watch() reads end 1.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // write() may be called inside a signal handler; emitting a Qt signal may not, so the byte
    // passes the news to the event loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}
} // namespace

UnixSignalWatcher::UnixSignalWatcher(QObject *parent) : TerminationRequests(parent) { }

void UnixSignalWatcher::watch()
{
    if (m_watching)
        return;
    m_watching = true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Reads up to 16 waiting bytes at once, so signals arriving close together can end in one
        // request.
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], buffer, sizeof buffer);
        Q_EMIT terminationRequested();
    });
    // Installed last, when the socket pair and its reader already exist.
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    if (!m_watching)
        return;
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}
