// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP as termination requests, in this test process.
#include "platform/linux/UnixSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>

namespace {

// Checks that creating a watcher changes no signal action, that after watch() a raised signal
// turns into one terminationRequested emission once events are processed, and that the default
// actions return when the watcher is destroyed. currentAction supplies the installed handler for
// the comparisons with SIG_DFL, so the process must start with default actions for these signals.
sighandler_t currentAction(int signal)
{
    struct sigaction action { };
    // With a null new action, sigaction only reports the installed one.
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

TEST(UnixSignalWatcher, NothingChangesUntilWatched)
{
    UnixSignalWatcher watcher;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_EQ(currentAction(signal), SIG_DFL) << signal;
}

TEST(UnixSignalWatcher, EachSignalBecomesAQueuedRequest)
{
    {
        UnixSignalWatcher watcher;
        TerminationRequests &requests = watcher;
        int received = 0;
        QObject::connect(&requests, &TerminationRequests::terminationRequested,
                         [&] { ++received; });
        requests.watch();
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const int before = received;
            ASSERT_EQ(std::raise(signal), 0);
            EXPECT_EQ(received, before) << "delivered through the event loop, not the handler";
            QElapsedTimer waited;
            waited.start();
            // The 5 second limit turns a lost signal into a failed count, not a hang.
            while (received == before && waited.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_EQ(received, before + 1) << signal;
        }
    }
    // Gone with the watcher: the default action is back.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_EQ(currentAction(signal), SIG_DFL) << signal;
}

} // namespace
