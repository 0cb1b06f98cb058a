// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bus that only keeps what was published, for a test to call as a bus
// caller would.
#include "platform/ControlBus.h"

class TestControlBus : public ControlBus {
public:
    bool publish(RemoteControl &control) override
    {
        published = &control;
        return true;
    }

    void withdraw() override { published = nullptr; }

    RemoteControl *published = nullptr;
};
