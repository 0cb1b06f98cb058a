// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SingleInstance.h"
#include "common/TempTree.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace {

// Both locks name the same folder, so the second can succeed only after the first is gone. The
// unique_ptr lets the test end the first lock's life halfway through.
TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    TempTree tree;
    const QString folder = tree.path(QString());
    auto first = std::make_unique<InstanceLock>(folder);
    ASSERT_TRUE(first->tryAcquire());
    InstanceLock second(folder);
    EXPECT_FALSE(second.tryAcquire());
    // Destroying the lock is what frees the folder; no separate release call is made.
    first.reset();
    EXPECT_TRUE(second.acquireWithin(1000));
}

TEST(InstanceLock, UnusableFolderCountsAsFirstStart)
{
    // The kernel lets nobody create folders under /proc, not even root, so no lock can be kept
    // there. tryAcquire must still say yes, or an unusable folder would keep the program from
    // starting at all.
    InstanceLock lock(QStringLiteral("/proc/no-such-folder/"));
    EXPECT_TRUE(lock.tryAcquire());
}

// The receiver runs in this thread's event loop; the sender blocks, so it
// runs on a thread of its own, as a second process would.
TEST(HandOver, SenderWaitsUntilTheHandlerHasRun)
{
    TempTree tree;
    const QString folder = tree.path(QString());
    QStringList received;
    bool handlerDone = false;
    // The handler writes to locals by reference, so they are declared before the server and
    // outlive it.
    HandOverServer server([&](const QString &text) {
        received << text;
        QThread::msleep(300); // a slow import
        // Set only after the sleep, so a sender that returned on mere delivery would still find it
        // false.
        handlerDone = true;
    });
    ASSERT_TRUE(server.listen(folder));
    // The mask keeps only the read and write bits of other users; both must be off.
    EXPECT_EQ(QFileInfo(server.socketPath()).permissions()
                  & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              0);

    bool sent = false, handledBeforeReturn = false;
    QThread *sender = QThread::create([&] {
        sent
            = sendCopyDataToWindow(HandOverSocketName, QStringLiteral("/tmp/Ünï code.snp"), folder);
        // Read in the sender's thread as soon as the call returns. Read after the loop below, it
        // would be true even if the sender had not waited.
        handledBeforeReturn = handlerDone;
    });
    sender->start();
    // A plain wait() here would stop the event loop that the server answers from, leaving the
    // sender without its answer.
    while (!sender->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender->wait();
    // The caller owns a thread made by QThread::create, and it may be deleted only once it has
    // finished.
    delete sender;
    EXPECT_TRUE(sent);
    EXPECT_TRUE(handledBeforeReturn);
    EXPECT_EQ(received, QStringList{QStringLiteral("/tmp/Ünï code.snp")});
}

TEST(HandOver, NobodyListeningSendsNothing)
{
    TempTree tree;
    EXPECT_FALSE(
        sendCopyDataToWindow(HandOverSocketName, QStringLiteral("x"), tree.path(QString())));
    EXPECT_FALSE(
        sendCopyDataToWindow(QStringLiteral("  "), QStringLiteral("x"), tree.path(QString())));
}

// A raw socket is used because the message has to stay unfinished: 204,800 bytes with nothing
// after them to end it.
TEST(HandOver, OversizedMessageWithoutEndIsDropped)
{
    TempTree tree;
    int calls = 0;
    HandOverServer server([&](const QString &) { ++calls; });
    ASSERT_TRUE(server.listen(tree.path(QString())));
    QLocalSocket socket;
    socket.connectToServer(server.socketPath());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(QByteArray(200 * 1024, 'a'));
    socket.flush();
    // Both ends live in this thread, so each round first lets the server read and then lets the
    // client notice the disconnect. A hundred rounds of at most about 20 ms give up after some two
    // seconds.
    for (int i = 0; i < 100 && socket.state() == QLocalSocket::ConnectedState; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        socket.waitForDisconnected(10);
    }
    EXPECT_EQ(socket.state(), QLocalSocket::UnconnectedState);
    EXPECT_EQ(calls, 0);
}

} // namespace

namespace {

// Runs a second start's call on a thread of its own, as a second process
// would, while this thread's event loop serves the running instance.
template<typename Call>
auto fromSecondStart(Call call)
{
    // Starts as false for a bool and as nullopt for an optional. The thread writes it by
    // reference, which holds because it has finished before the return.
    decltype(call()) result{};
    QThread *sender = QThread::create([&] { result = call(); });
    sender->start();
    while (!sender->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender->wait();
    delete sender;
    return result;
}

bool handOverFromSecondStart(SingleInstance &second, const QString &text)
{
    return fromSecondStart([&] { return second.handOver(text); });
}

// An empty optional means that no reply came; an optional holding an empty string is a reply
// without text.
std::optional<QString> requestFromSecondStart(SingleInstance &second, const QString &text)
{
    return fromSecondStart([&] { return second.request(text); });
}

TEST(LocalSocketSingleInstance, SecondStartHandsOverToTheRunningInstance)
{
    TempTree tree;
    const QString folder = tree.path(QString());
    LocalSocketSingleInstance running(folder);
    ASSERT_TRUE(running.claim());
    QStringList received;
    ASSERT_TRUE(running.listen([&](const QString &text) { received << text; }));

    LocalSocketSingleInstance second(folder);
    // A refused claim does not disable the object: it can still send to the instance that holds
    // the claim.
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(handOverFromSecondStart(second, QStringLiteral("/tmp/a theme.snp")));
    EXPECT_EQ(received, QStringList{QStringLiteral("/tmp/a theme.snp")});
    // An instance that only listens, as one that predates replies, answers
    // a request with an empty reply.
    EXPECT_EQ(requestFromSecondStart(second, QStringLiteral("hide")), QString());
    // The text of a request reaches the same handler as a hand-over, here as the second entry.
    EXPECT_EQ(received.last(), QStringLiteral("hide"));
}

TEST(LocalSocketSingleInstance, ASuccessorTakesOverOnceThePredecessorLetsGo)
{
    TempTree tree;
    const QString folder = tree.path(QString());
    auto predecessor = std::make_unique<LocalSocketSingleInstance>(folder);
    ASSERT_TRUE(predecessor->claim());
    ASSERT_TRUE(predecessor->listen([](const QString &) {}));

    LocalSocketSingleInstance successor(folder);
    EXPECT_FALSE(successor.claim());
    // The wait has to run out, since the predecessor is alive throughout.
    EXPECT_FALSE(successor.claimWithin(50)) << "the predecessor still holds it";
    predecessor.reset();
    ASSERT_TRUE(successor.claimWithin(1000));
    QStringList received;
    ASSERT_TRUE(successor.listen([&](const QString &text) { received << text; }));

    // The predecessor's socket went before its claim: the successor's stays.
    LocalSocketSingleInstance third(folder);
    // The refusal shows that the claim now belongs to the successor, and the hand-over below shows
    // that its socket can be reached.
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(handOverFromSecondStart(third, QStringLiteral("x.snp")));
    EXPECT_EQ(received, QStringList{QStringLiteral("x.snp")});
}

TEST(LocalSocketSingleInstance, NobodyListeningTakesNothing)
{
    TempTree tree;
    LocalSocketSingleInstance lone(tree.path(QString()));
    // The folder is fresh and no instance listens in it, so both calls must report failure rather
    // than an empty success.
    EXPECT_FALSE(lone.handOver(QStringLiteral("x.snp")));
    EXPECT_FALSE(lone.request(QStringLiteral("x")).has_value());
}

TEST(LocalSocketSingleInstance, ARequestGetsTheRunningInstancesReply)
{
    TempTree tree;
    const QString folder = tree.path(QString());
    LocalSocketSingleInstance running(folder);
    ASSERT_TRUE(running.claim());
    ASSERT_TRUE(running.listenAndReply(
        [](const QString &text) { return QStringLiteral("réponse à ") + text; }));
    LocalSocketSingleInstance second(folder);
    EXPECT_EQ(requestFromSecondStart(second, QStringLiteral("hide")),
              QStringLiteral("réponse à hide"));
    // A long reply arrives whole.
    const QString name(20000, QLatin1Char('n'));
    // 20,000 characters go out and 20,010 come back, so taking the first piece read for the whole
    // reply could cut it short.
    EXPECT_EQ(requestFromSecondStart(second, name), QStringLiteral("réponse à ") + name);
    // A plain hand-over still ends at the first byte of the answer.
    EXPECT_TRUE(handOverFromSecondStart(second, QStringLiteral("x.snp")));
}

} // namespace
