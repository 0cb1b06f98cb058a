// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remote control as org.sonalume.Sonalume on the session bus: object "/"
// with interface org.sonalume.Sonalume1, described by the introspection file
// beside this one, which is what callers are shown.
#include "platform/ControlBus.h"

#include <memory>

class SessionBusObject;

inline constexpr char ControlServiceName[] = "org.sonalume.Sonalume";
inline constexpr char ControlInterfaceName[] = "org.sonalume.Sonalume1";

class SessionBusControl final : public ControlBus {
public:
    SessionBusControl();
    ~SessionBusControl() override;

    bool publish(RemoteControl &control) override;
    void withdraw() override;

private:
    std::unique_ptr<SessionBusObject> m_object;
};
