// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/PowerEvents.h"

// logind's PrepareForSleep on the system bus.
class LogindPowerEvents final : public PowerEvents {
    Q_OBJECT
public:
    explicit LogindPowerEvents(QObject *parent = nullptr);

    void watch() override;

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);

private:
    bool m_watching = false;
};
