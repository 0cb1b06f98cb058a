// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform services the tray window hands to its parts. main makes the
// running desktop's set; a test makes its own from the test backends.
#include "platform/DesktopIntegration.h"
#include "platform/DesktopShell.h"
#include "platform/FullScreenWatch.h"
#include "platform/PowerEvents.h"
#include "platform/ToolWindowHints.h"

#include <memory>

struct PlatformServices {
    std::unique_ptr<DesktopIntegration> desktop;
    std::unique_ptr<DesktopShell> shell;
    std::unique_ptr<ToolWindowHints> toolWindowHints;
    std::unique_ptr<PowerEvents> power;
    std::unique_ptr<FullScreenWatch> fullScreen;
};

// The backends of the desktop the program runs on.
PlatformServices CreateSystemPlatformServices();
