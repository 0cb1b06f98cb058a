// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/OverlayYield.h"

#include <gtest/gtest.h>

namespace {

// The list runs from bottom to top, and the first entry that shares a pixel with the band is the
// answer; no overlap gives nullopt. Position decides, not the id: designer is 2 and wins below
// menu, but loses to it when the two swap places.
TEST(OverlayYield, StaysUnderTheLowestOwnWindowItOverlaps)
{
    const QRect band(0, 756, 1920, 324);
    const StackedWindow menu{1, QRect(1700, 800, 200, 250)};
    const StackedWindow designer{2, QRect(600, 300, 700, 600)};
    const StackedWindow settings{3, QRect(100, 100, 617, 413)}; // clear of the band
    // Rows 656 to 755, while the band starts at 756: adjacent rectangles do not overlap.
    const StackedWindow touching{4, QRect(0, 656, 400, 100)};   // ends on the row above it
    struct Case {
        QList<StackedWindow> bottomToTop;
        std::optional<quint32> under;
    };
    const Case cases[] = {
        {{}, std::nullopt}, {{settings}, std::nullopt},      {{touching}, std::nullopt},
        {{menu}, 1},        {{settings, designer, menu}, 2}, {{menu, designer}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(windowToStayUnder(c.bottomToTop, band), c.under) << c.bottomToTop.size();
}

TEST(OverlayYield, FullScreenMeansTheWholeOverlayMonitor)
{
    const QRect left(0, 0, 1920, 1080), right(1920, 0, 1920, 1080);
    const auto window = [](QRect bounds, bool fullScreen) {
        ActiveWindow active;
        active.exists = true;
        active.bounds = bounds;
        active.fullScreen = fullScreen;
        return active;
    };
    // Each of these three has bounds or a state that would take the monitor, as other rows show,
    // so its one extra flag alone turns the answer to false.
    ActiveWindow minimized = window(left, true);
    minimized.minimized = true;
    ActiveWindow desktop = window(QRect(0, 0, 3840, 1080), false);
    desktop.desktopOrPanel = true;
    ActiveWindow ours = window(left, true);
    ours.ours = true;
    struct Case {
        const char *what;
        ActiveWindow active;
        QRect monitor;
        bool takes;
    };
    // Either the full-screen state or bounds that cover the monitor is enough. The state counts at
    // any size, but only on the monitor the window is on. Without it, 1050 of 1080 rows is too
    // short.
    const Case cases[] = {
        {"no active window", ActiveWindow{}, left, false},
        {"full-screen state", window(left, true), left, true},
        {"full screen on the other monitor", window(right, true), left, false},
        {"state while still at its old size", window(QRect(100, 100, 640, 480), true), left, true},
        {"borderless, exactly the monitor", window(left, false), left, true},
        {"spanning both monitors", window(QRect(0, 0, 3840, 1080), false), right, true},
        {"maximized to the work area", window(QRect(0, 0, 1920, 1050), false), left, false},
        {"minimized", minimized, left, false},
        {"the desktop's background", desktop, left, false},
        {"one of ours", ours, left, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(takesWholeMonitor(c.active, c.monitor), c.takes) << c.what;
}

} // namespace
