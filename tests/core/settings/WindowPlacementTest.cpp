// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/WindowPlacement.h"

#include "core/spectrum/OverlayPlacement.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << p.x() << ',' << p.y();
}

namespace {

// 1920 x 1080 with a 30-pixel panel along the bottom; the theme manager's
// and the designer's sizes.
const QRect Area(0, 0, 1920, 1050);
const QSize Manager(682, 507);
const QSize Designer(438, 482);
const QPoint Centred(619, 271);

TEST(WindowPlacement, ClearOfTheBandAndAsNearTheMiddleAsItAllows)
{
    struct Case {
        const char *what;
        QRect band;
        QSize window;
        QPoint expected;
    };
    const Case cases[] = {
        // Bottom 30 % from y 735: lifted just enough to keep 8 pixels clear.
        {"bottom band", overlayBounds(Area, 1, 30), Manager, {619, 735 - 8 - 507}},
        {"low band leaves the middle free", overlayBounds(Area, 1, 10), Manager, Centred},
        {"top band", overlayBounds(Area, 2, 40), Manager, {619, 420 + 8}},
        {"right band", overlayBounds(Area, 4, 60), Manager, {768 - 8 - 682, 271}},
        // Neon Rings: a square of 691 from x 614 leaves the designer room at
        // each side; the right one is a pixel nearer the middle.
        {"centred rings, designer", overlayBounds(Area, 5, 36), Designer, {1304 + 8 + 1, 284}},
    };
    for (const Case &c : cases) {
        const QRect placed(windowPositionClearOfBand(Area, c.band, c.window), c.window);
        EXPECT_EQ(placed.topLeft(), c.expected) << c.what;
        EXPECT_TRUE(Area.contains(placed)) << c.what;
        EXPECT_FALSE(placed.intersects(c.band.adjusted(-8, -8, 8, 8))) << c.what;
    }
}

TEST(WindowPlacement, WithoutRoomItCoversTheLeastOfTheBand)
{
    // Neon Rings and the manager: 606 pixels at the square's sides for 682;
    // against the area's right edge it covers only the square's rim.
    const QRect rings = overlayBounds(Area, 5, 36);
    EXPECT_EQ(windowPositionClearOfBand(Area, rings, Manager), QPoint(1920 - 682, 271));
    // A band over the whole height of the middle: the same.
    EXPECT_EQ(windowPositionClearOfBand(Area, overlayBounds(Area, 7, 30), Manager), QPoint(0, 271));
    // Bottom 60 %: as high as the area goes.
    EXPECT_EQ(windowPositionClearOfBand(Area, overlayBounds(Area, 1, 60), Manager), QPoint(619, 0));
    // Full screen: moving covers as much, so it stays in the middle.
    EXPECT_EQ(windowPositionClearOfBand(Area, Area, Manager), Centred);
}

TEST(WindowPlacement, ABandElsewhereLeavesTheWindowCentred)
{
    EXPECT_EQ(windowPositionClearOfBand(Area, QRect(1920, 0, 1280, 300), Manager), Centred);
    EXPECT_EQ(windowPositionClearOfBand(Area, QRect(), Manager), Centred);
    // A second monitor, in its own coordinates.
    const QRect right(1920, 0, 1280, 1024);
    EXPECT_EQ(windowPositionClearOfBand(right, overlayBounds(right, 1, 30), Manager),
              QPoint(1920 + 299, 1024 - 307 - 8 - 507));
}

} // namespace
