// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the overlay gives way: under the program's own windows that it would
// cover, and out of sight while a full-screen window is active on its monitor.
#include <QList>
#include <QRect>

#include <optional>

// One of the program's own windows as the window system stacks it: the
// top-level window that holds it (a window manager's frame) and that
// window's bounds.
struct StackedWindow {
    quint32 id = 0;
    QRect bounds;
};

// The window the overlay must go directly under: the lowest of the
// program's windows (listed bottom to top) that overlaps the overlay. None:
// the overlay goes to the top.
std::optional<quint32> windowToStayUnder(const QList<StackedWindow> &ownBottomToTop,
                                         const QRect &overlay);

// What the window system says of the active window.
struct ActiveWindow {
    bool exists = false;
    QRect bounds;            // screen coordinates, without the frame
    bool fullScreen = false; // _NET_WM_STATE_FULLSCREEN
    bool minimized = false;
    bool desktopOrPanel = false; // the desktop's own background or a dock
    bool ours = false;

    bool operator==(const ActiveWindow &) const = default;
};

// True when that window takes the whole monitor: it asked for full screen
// and its middle lies on the monitor, or it covers all of the monitor. The
// desktop background, panels and the program's own windows never count.
bool takesWholeMonitor(const ActiveWindow &window, const QRect &monitor);
