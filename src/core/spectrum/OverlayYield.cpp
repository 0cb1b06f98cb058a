// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/OverlayYield.h"

// Compares window rectangles to decide how the overlay gives way: the first overlap in a
// bottom-to-top list, or a window that fills a monitor.
std::optional<quint32> windowToStayUnder(const QList<StackedWindow> &ownBottomToTop,
                                         const QRect &overlay)
{
    for (const StackedWindow &window : ownBottomToTop)
        if (window.bounds.intersects(overlay))
            return window.id;
    return std::nullopt;
}

bool takesWholeMonitor(const ActiveWindow &window, const QRect &monitor)
{
    if (!window.exists || window.minimized || window.desktopOrPanel || window.ours
        || monitor.isEmpty())
        return false;
    // Covering the monitor is enough without the full-screen flag, as a borderless window may do.
    if (window.bounds.contains(monitor))
        return true;
    return window.fullScreen && monitor.contains(window.bounds.center());
}
