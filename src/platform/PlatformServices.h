// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform services of the program. main makes the running desktop's set
// before anything else and hands it to the tray window, which hands each
// window what it needs; a test makes its own from the test backends. Making
// the set asks nothing of the desktop: each service starts when told to.
#include "core/capture/LoopbackCapture.h"
#include "platform/ControlBus.h"
#include "platform/DesktopIntegration.h"
#include "platform/DesktopShell.h"
#include "platform/FullScreenWatch.h"
#include "platform/Notifications.h"
#include "platform/PowerEvents.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationRequests.h"
#include "platform/ToolWindowHints.h"
#include "platform/TrayHost.h"

#include <memory>

struct PlatformServices {
    // First, so that it goes last: the claim outlives everything else.
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<TerminationRequests> termination;
    std::unique_ptr<DesktopIntegration> desktop;
    std::unique_ptr<DesktopShell> shell;
    std::unique_ptr<ToolWindowHints> toolWindowHints;
    std::unique_ptr<PowerEvents> power;
    std::unique_ptr<FullScreenWatch> fullScreen;
    std::unique_ptr<TrayHost> tray;
    std::unique_ptr<Notifications> notifications;
    // Taken over by the audio session that records with it.
    std::unique_ptr<LoopbackCapture> capture;
    std::unique_ptr<ControlBus> controlBus;
};

// The backends of the desktop the program runs on.
PlatformServices createSystemPlatformServices();
