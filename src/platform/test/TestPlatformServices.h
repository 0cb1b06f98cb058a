// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole set of platform services made of test backends, with a typed
// handle on each so that a test can play the desktop's part.
#include "platform/PlatformServices.h"
#include "platform/test/TestControlBus.h"
#include "platform/test/TestDesktopIntegration.h"
#include "platform/test/TestDesktopShell.h"
#include "platform/test/TestLoopbackCapture.h"
#include "platform/test/TestNotifications.h"
#include "platform/test/TestPowerEvents.h"
#include "platform/test/TestSingleInstance.h"
#include "platform/test/TestTerminationRequests.h"
#include "platform/test/TestToolWindowHints.h"
#include "platform/test/TestTrayHost.h"

struct TestPlatform {
    TestPlatform()
    {
        services.instance.reset(instance = new TestSingleInstance);
        services.termination.reset(termination = new TestTerminationRequests);
        services.desktop.reset(desktop = new TestDesktopIntegration);
        services.shell.reset(shell = new TestDesktopShell);
        services.toolWindowHints.reset(toolWindowHints = new TestToolWindowHints);
        services.power.reset(power = new TestPowerEvents);
        // The base tells of no active window, as on desktops that tell nothing.
        services.fullScreen = std::make_unique<FullScreenWatch>();
        services.tray.reset(tray = new TestTrayHost);
        services.notifications.reset(notifications = new TestNotifications);
        services.capture.reset(capture = new TestLoopbackCapture);
        services.controlBus.reset(controlBus = new TestControlBus);
    }

    PlatformServices services;
    TestSingleInstance *instance = nullptr;
    TestTerminationRequests *termination = nullptr;
    TestDesktopIntegration *desktop = nullptr;
    TestDesktopShell *shell = nullptr;
    TestToolWindowHints *toolWindowHints = nullptr;
    TestPowerEvents *power = nullptr;
    TestTrayHost *tray = nullptr;
    TestNotifications *notifications = nullptr;
    TestLoopbackCapture *capture = nullptr;
    TestControlBus *controlBus = nullptr;
};
