// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tray hosts that speak StatusNotifierItem (swaybar, waybar, KDE, GNOME's
// extension) send Activate and ContextMenu with the pointer's position, and
// many draw no menu of their own: the program then shows its menu there.
#include <QPoint>

#include <optional>

// Whether the tray icon is offered over D-Bus rather than embedded in an
// XEmbed tray: a watcher for status notifier items is on the session bus.
bool StatusNotifierHostPresent();

// Starts noting where the host says the user clicked; once per program.
void WatchStatusNotifierClicks();

// The position the host sent with its latest Activate or ContextMenu, taken
// once, and only if it came within the last two seconds.
std::optional<QPoint> TakeStatusNotifierClick();
