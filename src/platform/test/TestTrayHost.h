// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tray host whose kind and clicks the test sets.
#include "platform/TrayHost.h"

#include <utility>

class TestTrayHost : public TrayHost {
public:
    void watchClicks() override { watching = true; }
    bool leavesMenuToProgram() const override { return statusNotifierHost; }
    std::optional<QPoint> takeClickPosition() override { return std::exchange(click, {}); }

    bool watching = false;
    bool statusNotifierHost = false;
    std::optional<QPoint> click;
};
