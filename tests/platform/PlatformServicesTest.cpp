// SPDX-License-Identifier: GPL-3.0-or-later
// The set of test backends that tests hand in where the program hands in
// the desktop's: it covers every service, and its backends keep the
// interfaces' promises that the program relies on.
#include "platform/test/TestPlatformServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

TEST(TestPlatform, StandsInForEveryService)
{
    TestPlatform platform;
    const PlatformServices &services = platform.services;
    // A service added to PlatformServices needs a test backend here too:
    // this size grows with it.
    static_assert(sizeof(PlatformServices) == 11 * sizeof(std::unique_ptr<int>));
    EXPECT_TRUE(services.instance && services.termination && services.desktop && services.shell
                && services.toolWindowHints && services.power && services.fullScreen
                && services.tray && services.notifications && services.capture
                && services.controlBus);
}

TEST(TestPlatform, NothingArrivesBeforeTheProgramListens)
{
    TestPlatform platform;
    EXPECT_FALSE(platform.instance->receive(QStringLiteral("a.snp")));
    EXPECT_FALSE(platform.termination->request());

    QStringList handedOver;
    int terminations = 0;
    platform.services.instance->listen([&](const QString &text) { handedOver << text; });
    QObject::connect(platform.services.termination.get(),
                     &TerminationRequests::terminationRequested, [&] { ++terminations; });
    platform.services.termination->watch();

    EXPECT_TRUE(platform.instance->receive(QStringLiteral("a.snp")));
    EXPECT_EQ(handedOver, QStringList{QStringLiteral("a.snp")});
    EXPECT_TRUE(platform.termination->request());
    EXPECT_EQ(terminations, 0) << "queued, as a signal arrives";
    QCoreApplication::processEvents();
    EXPECT_EQ(terminations, 1);
}

TEST(TestPlatform, ASecondStartFindsTheFirstAndHandsOver)
{
    TestPlatform platform;
    platform.instance->otherInstanceRunning = true;
    SingleInstance &instance = *platform.services.instance;
    EXPECT_FALSE(instance.claim());
    EXPECT_TRUE(instance.handOver(QStringLiteral("/tmp/b.snp")));
    EXPECT_EQ(platform.instance->handedOver, QStringList{QStringLiteral("/tmp/b.snp")});
}

} // namespace
