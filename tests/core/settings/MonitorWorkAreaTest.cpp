// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/MonitorWorkArea.h"

#include <gtest/gtest.h>

#include <ostream>

// Checks how much of a monitor desktop panels leave free, against rectangles worked out by hand.
// strutFromValues turns a list of numbers into a PanelStrut, workAreaFromStruts cuts one monitor
// by such struts, and monitorWorkArea chooses between that result and the rectangle the platform
// reports. The tests share no state. This printer stays outside the unnamed namespace because
// GoogleTest finds it by argument-dependent lookup.
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

// The values are the left, right, top and bottom thickness, then a first and last row or column
// for each edge in the same order. value() throws when the list yields no strut, so pass four or
// twelve values.
PanelStrut strut(QList<quint32> values)
{
    return strutFromValues(values).value();
}

// A panel along the bottom edge of the screen between two columns.
PanelStrut bottom(quint32 thickness, quint32 firstX, quint32 lastX)
{
    return strut({0, 0, 0, thickness, 0, 0, 0, 0, 0, 0, firstX, lastX});
}

TEST(MonitorWorkArea, StrutsCutOnlyTheMonitorTheyEndIn)
{
    const QSize sideBySide(3840, 1080);
    const QRect left(0, 0, 1920, 1080), right(1920, 0, 1920, 1080);
    // A 1280 x 1024 monitor right of a 1080-high one: the screen is 1080 high.
    const QSize uneven(3200, 1080);
    const QRect small(1920, 0, 1280, 1024);
    const QSize stacked(1920, 2160);
    const QRect upper(0, 0, 1920, 1080), lower(0, 1080, 1920, 1080);
    struct Case {
        const char *what;
        QRect monitor;
        QSize screen;
        QList<PanelStrut> struts;
        QRect expected;
    };
    // Thickness counts from the edge of the whole screen, not of the monitor. On the uneven pair
    // 1080 - 86 = 994 rows stay, so the 1024-high monitor loses 30. On the stacked pair the cut
    // falls at 2160 - 1110 = 1050, above the lower monitor's top at 1080, so that one stays whole.
    // Two panels 600 deep would take 1200 of 1080 rows, and the full monitor comes back instead of
    // an empty rectangle.
    const Case cases[] = {
        {"no panel", right, sideBySide, {}, right},
        {"panel on the second monitor",
         right,
         sideBySide,
         {bottom(30, 1920, 3839)},
         QRect(1920, 0, 1920, 1050)},
        {"... leaves the first alone", left, sideBySide, {bottom(30, 1920, 3839)}, left},
        {"a plain strut spans every monitor",
         left,
         sideBySide,
         {strut({0, 0, 0, 30})},
         QRect(0, 0, 1920, 1050)},
        {"short monitor: measured from the screen's bottom",
         small,
         uneven,
         {bottom(86, 1920, 3199)},
         QRect(1920, 0, 1280, 994)},
        {"left panel on the inner edge of the second",
         right,
         sideBySide,
         {strut({1950, 0, 0, 0, 0, 1079, 0, 0, 0, 0, 0, 0})},
         QRect(1950, 0, 1890, 1080)},
        {"... reaches past the whole first one",
         left,
         sideBySide,
         {strut({1950, 0, 0, 0, 0, 1079, 0, 0, 0, 0, 0, 0})},
         left},
        {"bottom panel of the upper monitor",
         upper,
         stacked,
         {bottom(1110, 0, 1919)},
         QRect(0, 0, 1920, 1050)},
        {"... not the lower", lower, stacked, {bottom(1110, 0, 1919)}, lower},
        {"top and right panels together",
         right,
         sideBySide,
         {strut({0, 0, 25, 0, 0, 0, 0, 0, 1920, 3839, 0, 0}),
          strut({0, 48, 0, 0, 0, 0, 25, 1079, 0, 0, 0, 0})},
         QRect(1920, 25, 1872, 1055)},
        {"the wider of two panels on one edge",
         right,
         sideBySide,
         {bottom(30, 1920, 3839), bottom(40, 2000, 2100)},
         QRect(1920, 0, 1920, 1040)},
        {"a hostile thickness", right, sideBySide, {bottom(0xffffffffu, 1920, 3839)}, right},
        {"a reversed span", right, sideBySide, {bottom(30, 3839, 1920)}, right},
        {"panels that leave nothing",
         right,
         sideBySide,
         {strut({0, 0, 600, 0, 0, 0, 0, 0, 1920, 3839, 0, 0}), bottom(600, 1920, 3839)},
         right},
    };
    for (const Case &c : cases)
        EXPECT_EQ(workAreaFromStruts(c.monitor, c.screen, c.struts), c.expected) << c.what;
}

TEST(MonitorWorkArea, StrutPropertiesOfTwelveOrFourValues)
{
    EXPECT_FALSE(strutFromValues({}));
    EXPECT_FALSE(strutFromValues({0, 0, 30}));
    const PanelStrut whole = strut({0, 0, 0, 30});
    EXPECT_EQ(whole.bottom, 30);
    EXPECT_EQ(whole.bottomStartX, 0);
    // Without spans the strut has to reach every column, so its end lies beyond what a signed
    // 32-bit field could hold.
    EXPECT_GE(whole.bottomEndX, 0xffffffffLL);
    EXPECT_EQ(bottom(30, 5, 9).bottomEndX, 9);
}

TEST(MonitorWorkArea, WhatThePlatformReportsComesFirst)
{
    const QRect monitor(1920, 0, 1920, 1080);
    // This strut takes 30 rows while the reported area below takes 40, so a height of 1050 or 1040
    // tells which source was used.
    const QList<PanelStrut> panel{bottom(30, 1920, 3839)};
    // One monitor: Qt gives the window manager's work area.
    EXPECT_EQ(monitorWorkArea(monitor, QRect(1920, 0, 1920, 1040), QSize(3840, 1080), panel),
              QRect(1920, 0, 1920, 1040));
    // Several: Qt gives the bounds, so the struts decide.
    EXPECT_EQ(monitorWorkArea(monitor, monitor, QSize(3840, 1080), panel),
              QRect(1920, 0, 1920, 1050));
    EXPECT_EQ(monitorWorkArea(monitor, QRect(), QSize(3840, 1080), panel),
              QRect(1920, 0, 1920, 1050));
}

} // namespace
