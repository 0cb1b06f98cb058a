// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/DesignerColors.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between the designer's percentages and alpha bytes with tables of worked
// values. Percentages outside 0 to 100 are clamped, so 250 gives 255 and -5 gives 0. The way back
// rounds as well: alpha 180 is 70.6 percent and reads as 71, alpha 1 is 0.4 and reads as 0.
TEST(DesignerColors, PercentAndAlphaRoundToNearestWithHalvesToEven)
{
    struct Case {
        int percent;
        int alpha;
    };
    const Case intoPen[] = {
        {100, 255}, {250, 255}, {99, 252}, {50, 128}, // 127.5 goes to the even 128
        {30, 76},                                     // 76.5 goes to the even 76
        {10, 26},   {1, 3},     {0, 0},    {-5, 0},
    };
    for (const Case &c : intoPen)
        EXPECT_EQ(alphaFromPercent(c.percent), c.alpha) << c.percent;

    const Case intoControls[] = {{100, 255}, {71, 180}, {50, 128}, {1, 3}, {1, 2}, {0, 1}, {0, 0}};
    for (const Case &c : intoControls)
        EXPECT_EQ(percentFromAlpha(c.alpha), c.percent) << c.alpha;

    EXPECT_EQ(colorWithAlphaPercent(0xFF123456, 1),
              0x03123456u); // the colour's own alpha is dropped
    EXPECT_EQ(colorWithAlphaPercent(0x00FFFFFF, 100), 0xFFFFFFFFu);
}

TEST(DesignerColors, ANewColourKeepsTheAlphaItsPercentageShows)
{
    struct Case {
        Argb current;
        int percent;
        Argb expected;
    };
    const Case cases[] = {
        {0xD700FF00, 84, 0xD70000FF}, // 215 shows as 84 %: it stays 215, not 214
        {0xB400FF00, 71, 0xB40000FF}, // 180
        {0xD700FF00, 85, 0xD90000FF}, // the slider moved: 85 % is 217
        {0x0000FF00, 1, 0x030000FF},  // 0 shows as the slider's 1 %, which it then gives
        {0xFF00FF00, 100, 0xFF0000FF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(colorFromControls(c.current, 0x0000FF, c.percent), c.expected)
            << std::hex << c.current << " at " << std::dec << c.percent;
}

} // namespace
