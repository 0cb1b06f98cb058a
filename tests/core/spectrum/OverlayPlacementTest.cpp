// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/OverlayPlacement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Styles 1 to 4 keep the band on the bottom, top, left or right edge, 6 and 7 centre it, and 5
// centres a square whose side is a share of the width. Styles 0, 9 and -1 ignore the percentage
// and return the area.
TEST(OverlayPlacement, EveryStyleOnAWorkArea)
{
    const QRect workArea(0, 0, 1920, 1040);
    struct Case {
        QRect area;
        int style;
        int percent;
        QRect expected;
    };
    // Offsets come from the unrounded size: 50 percent of 1001 is 500.5, so the top is (1001 -
    // 500.5) / 2 = 250.25. Rounding halves up would give 501 there instead of 500.
    const Case cases[] = {
        {workArea, 0, 30, workArea},
        {workArea, 1, 30, QRect(0, 728, 1920, 312)},
        {QRect(0, 0, 1920, 1080), 1, 30, QRect(0, 756, 1920, 324)}, // whole monitor
        {workArea, 2, 30, QRect(0, 0, 1920, 312)},
        {workArea, 3, 30, QRect(0, 0, 576, 1040)},
        {QRect(0, 0, 1366, 768), 3, 25, QRect(0, 0, 342, 768)}, // 341.5 rounds to even
        {workArea, 4, 30, QRect(1344, 0, 576, 1040)},
        {workArea, 4, 100, workArea},
        {workArea, 5, 50, QRect(480, 40, 960, 960)},
        {workArea, 5, 80, QRect(192, -248, 1536, 1536)}, // taller than the area
        {workArea, 6, 30, QRect(0, 364, 1920, 312)},
        {workArea, 7, 30, QRect(672, 0, 576, 1040)},
        {workArea, 9, 30, workArea},
        {workArea, -1, 30, workArea},
        {workArea, 1, 1, QRect(0, 1030, 1920, 10)},
        {QRect(-1920, 0, 1920, 1080), 1, 30,
         QRect(-1920, 756, 1920, 324)}, // monitor left of the primary
        {QRect(0, 0, 1000, 1001), 6, 50,
         QRect(0, 250, 1000, 500)},                      // 250.25 and 500.5 round to even
        {workArea, 1, 250, QRect(0, -1560, 1920, 2600)}, // percentages above 100 stay
    };
    for (const Case &c : cases)
        EXPECT_EQ(overlayBounds(c.area, c.style, c.percent), c.expected)
            << "style " << c.style << " percent " << c.percent;
}

TEST(OverlayPlacement, HugePercentagesGiveHugeBandsNotWrappedOnes)
{
    // 300000000 percent of 1040 is 3120000000, already more than an int holds.
    const QRect area(-1920, 0, 1920, 1040);
    for (const int percent : {INT_MAX, 300000000}) {
        for (int style = 0; style <= 7; ++style) {
            const QRect bounds = overlayBounds(area, style, percent);
            // Equality is allowed because style 0 returns the area itself and a band keeps the
            // area's full extent in one direction.
            EXPECT_GE(bounds.width(), area.width()) << "style " << style << " percent " << percent;
            EXPECT_GE(bounds.height(), area.height())
                << "style " << style << " percent " << percent;
            // width() is computed from the two edges in int, so the order of the edges is checked
            // on its own.
            EXPECT_LT(bounds.left(), bounds.right()) << "style " << style << " percent " << percent;
            EXPECT_LT(bounds.top(), bounds.bottom()) << "style " << style << " percent " << percent;
        }
    }
}

} // namespace
