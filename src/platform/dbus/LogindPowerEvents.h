// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/PowerEvents.h"

// logind's PrepareForSleep on the system bus.
class LogindPowerEvents : public PowerEvents {
    Q_OBJECT
public:
    explicit LogindPowerEvents(QObject *parent = nullptr);

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);
};
