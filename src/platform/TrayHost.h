// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tray host tells beyond Qt's tray icon. Hosts that speak
// statusNotifierItem (swaybar, waybar, KDE, GNOME's extension) send Activate
// and ContextMenu with the pointer's position, and many draw no menu of their
// own: the program then shows its menu where the user clicked.
#include <QPoint>

#include <optional>

class TrayHost {
    Q_DISABLE_COPY_MOVE(TrayHost)
protected:
    TrayHost() = default;

public:
    virtual ~TrayHost() = default;

    // Starts noting where the host says the user clicked.
    virtual void watchClicks() = 0;
    // True when the host reports clicks and leaves the menu to the program.
    virtual bool leavesMenuToProgram() const = 0;
    // The position the host sent with its latest click, taken once, and only
    // if it came within the last two seconds.
    virtual std::optional<QPoint> takeClickPosition() = 0;
};
