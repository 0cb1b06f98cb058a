// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Offers the program's remote control to other programs of the session
// (a bus service), where the desktop has such a bus.
#include <QtGlobal>

class RemoteControl;

class ControlBus {
    Q_DISABLE_COPY_MOVE(ControlBus)
public:
    ControlBus() = default;
    virtual ~ControlBus() = default;

    // From now on callers reach control, which outlives the bus; false when
    // there is no bus or the service name is taken, and nothing is offered.
    virtual bool publish(RemoteControl &control) = 0;
    // Callers reach nothing any more; control may go after this.
    virtual void withdraw() = 0;
};
