// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Power events that a test sends by hand.
#include "platform/PowerEvents.h"

class TestPowerEvents : public PowerEvents {
public:
    using PowerEvents::PowerEvents;
    void watch() override { watching = true; }
    void sleepOrWake() { Q_EMIT powerEvent(); }

    bool watching = false;
};
