// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tray host over D-Bus: a status-notifier host, when a watcher for
// status notifier items is on the session bus, and the clicks it reports.
#include "platform/TrayHost.h"

class StatusNotifierTrayHost final : public TrayHost {
public:
    // Notes the position of every Activate and ContextMenu the program
    // receives; once per program, however many hosts are made.
    void watchClicks() override;
    // Whether the tray icon is offered over D-Bus rather than embedded in an
    // XEmbed tray: a watcher for status notifier items is on the session bus.
    bool leavesMenuToProgram() const override;
    std::optional<QPoint> takeClickPosition() override;
};
