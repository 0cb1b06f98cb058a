// SPDX-License-Identifier: GPL-3.0-or-later
// Where each style draws its items, blocks and dots, through the recording
// canvas.
#include "RecordingCanvas.h"

#include "core/scene/SpectrumItem.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Gives a SpectrumItem a size, a style and item lengths, paints it on a recording canvas and
// compares the recorded operations with coordinates worked out by hand; no pixels are involved.
// The set-up helpers put the lengths in place directly, so the expected numbers do not depend on
// spectrum analysis. Painting has side effects: peaks are reset or lowered during a repaint, so
// the number and order of paint() calls is part of the peak tests. Recorded order matters too,
// because lines are compared one by one.
constexpr Argb Red = 0xFFFF0000;

class SpectrumGeometryTest : public ::testing::Test {
protected:
    // The number of levels sets the item count, and with it the spacing. No frame is fed in, so
    // maxItemLength is not computed for this size.
    void setupBars(SpectrumStyle style, float w, float h, std::vector<int> levels)
    {
        spect.setStyle(style);
        spect.setSize(w, h);
        spect.setItemCount(int(levels.size()));
        spect.setItemLevels(levels);
    }
    // Computes maxItemLength for the current size and style, then puts the
    // given lengths in place.
    void setupRing(SpectrumStyle style, float w, float h, int itemHeight, std::vector<int> levels)
    {
        spect.setStyle(style);
        spect.setSize(w, h);
        spect.setItemHeight(itemHeight);
        spect.setItemCount(int(levels.size()));
        const std::array<float, 1024> silence{};
        // The frame sets item lengths of its own, so the wanted levels have to follow it; the
        // other way round they would be lost.
        spect.updateLevels(silence);
        spect.setItemLevels(levels);
    }
    // Each call records on a fresh canvas and so returns one repaint's operations, while the peaks
    // in spect carry over to the next call.
    Drawing paint()
    {
        RecordingCanvas canvas;
        spect.paintTree(canvas);
        return canvas;
    }
    SpectrumItem spect;
};

void expectNear(const std::vector<Segment> &actual, const std::vector<Segment> &expected)
{
    // On a mismatch this leaves only the helper, not the calling test, and keeps the indexed reads
    // below within both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].p1.x, expected[i].p1.x, 1e-4) << i;
        EXPECT_NEAR(actual[i].p1.y, expected[i].p1.y, 1e-4) << i;
        EXPECT_NEAR(actual[i].p2.x, expected[i].p2.x, 1e-4) << i;
        EXPECT_NEAR(actual[i].p2.y, expected[i].p2.y, 1e-4) << i;
    }
}

// Items stand size / count apart, and each line runs from the base edge to the tip: four items on
// a width of 200 are 50 apart, and level 20 upward in a height of 100 goes from y = 100 to 80.
// Two-sided styles draw an item at the bottom or right edge first, then at the opposite one. No
// sine is needed, so the comparison can be exact.
TEST_F(SpectrumGeometryTest, BarStyles)
{
    struct Case {
        SpectrumStyle style;
        float w, h;
        std::vector<int> levels;
        std::vector<Segment> lines;
    };
    const Case cases[] = {
        {SpectrumStyle::BarsUp,
         200,
         100,
         {10, 20, 30, 40},
         {{{0, 100}, {0, 90}},
          {{50, 100}, {50, 80}},
          {{100, 100}, {100, 70}},
          {{150, 100}, {150, 60}}}},
        {SpectrumStyle::BarsDown,
         200,
         100,
         {10, 20, 30, 40},
         {{{0, 0}, {0, 10}}, {{50, 0}, {50, 20}}, {{100, 0}, {100, 30}}, {{150, 0}, {150, 40}}}},
        {SpectrumStyle::BarsRight,
         300,
         90,
         {5, 6, 7},
         {{{0, 0}, {5, 0}}, {{0, 30}, {6, 30}}, {{0, 60}, {7, 60}}}},
        {SpectrumStyle::BarsLeft,
         300,
         90,
         {5, 6, 7},
         {{{300, 0}, {295, 0}}, {{300, 30}, {294, 30}}, {{300, 60}, {293, 60}}}},
        {SpectrumStyle::BarsUpAndDown,
         100,
         100,
         {20, 20},
         {{{0, 100}, {0, 80}}, {{0, 0}, {0, 20}}, {{50, 100}, {50, 80}}, {{50, 0}, {50, 20}}}},
        {SpectrumStyle::BarsLeftAndRight,
         100,
         60,
         {10, 15},
         {{{100, 0}, {90, 0}}, {{0, 0}, {10, 0}}, {{100, 30}, {85, 30}}, {{0, 30}, {15, 30}}}},
        {SpectrumStyle(10), 100, 100, {20, 20}, {}},
    };
    for (const Case &c : cases) {
        setupBars(c.style, c.w, c.h, c.levels);
        EXPECT_EQ(segments(paint().lines()), c.lines) << "style " << int(c.style);
    }
}

// Four items stand a quarter turn apart, clockwise from the top. Outward, the inner radius is half
// the square's side less maxItemLength: 100 - 50 = 50, so level 10 runs from y = 50 to 40. Inward,
// items start half their width inside the edge, at y = 5. Sine and cosine leave rounding errors,
// hence the tolerance.
TEST_F(SpectrumGeometryTest, RingStyles)
{
    struct Case {
        const char *what;
        SpectrumStyle style;
        float w, h;
        int itemHeight;
        std::vector<Segment> lines;
    };
    // Levels 10, 20, 30, 40 throughout.
    const Case cases[] = {
        {"out, inner radius 50",
         SpectrumStyle::RingOut,
         200,
         200,
         50,
         {{{100, 50}, {100, 40}},
          {{150, 100}, {170, 100}},
          {{100, 150}, {100, 180}},
          {{50, 100}, {10, 100}}}},
        {"out, wide widget: centre in the left square",
         SpectrumStyle::RingOut,
         400,
         200,
         50,
         {{{100, 50}, {100, 40}},
          {{150, 100}, {170, 100}},
          {{100, 150}, {100, 180}},
          {{50, 100}, {10, 100}}}},
        {"out, full length: a starburst from the centre",
         SpectrumStyle::RingOut,
         200,
         200,
         100,
         {{{100, 100}, {100, 90}},
          {{100, 100}, {120, 100}},
          {{100, 100}, {100, 130}},
          {{100, 100}, {60, 100}}}},
        {"in, outer radius 100 - 10 / 2",
         SpectrumStyle::RingIn,
         200,
         200,
         100,
         {{{100, 5}, {100, 15}},
          {{195, 100}, {175, 100}},
          {{100, 195}, {100, 165}},
          {{5, 100}, {45, 100}}}},
    };
    for (const Case &c : cases) {
        setupRing(c.style, c.w, c.h, c.itemHeight, {10, 20, 30, 40});
        SCOPED_TRACE(c.what);
        expectNear(segments(paint().lines()), c.lines);
    }
}

TEST_F(SpectrumGeometryTest, OutwardRingLowersMaxItemLengthToTheSquare)
{
    setupRing(SpectrumStyle::RingOut, 200, 200, 100, {10, 10, 10, 10});
    // maxItemLength is still 100 from the update at size 200, but half the new side is 60.
    // Painting has to lower it, or the inner radius would be 60 - 100 = -40; at 60 the lines start
    // in the centre.
    spect.setSize(120, 120); // smaller than at the last update
    const auto lines = paint().lines();
    EXPECT_EQ(spect.maxItemLength(), 60);
    EXPECT_EQ(lines[0].p1, (PointF{60, 60}));
}

TEST_F(SpectrumGeometryTest, InwardItemLongerThanTheRadiusCrossesTheCentre)
{
    // The length is not cut at the centre: from y = 5, level 150 ends at 155, beyond the centre at
    // 100.
    setupRing(SpectrumStyle::RingIn, 200, 200, 100, {150});
    expectNear(segments(paint().lines()), {{{100, 5}, {100, 155}}});
}

TEST_F(SpectrumGeometryTest, DottedRingsEndInDotsOfTheLinePensColour)
{
    setupRing(SpectrumStyle::DottedRingOut, 200, 200, 50, {10, 20, 30, 40});
    spect.setDotSize(2.5f);
    // With a gradient pen the spokes keep the gradient, but the dots must fall back to the pen's
    // solid colour, so both are set.
    spect.linePen().setStyle(FillKind::Gradient);
    spect.linePen().setSolidColor(Red);
    const Drawing canvas = paint();
    ASSERT_EQ(canvas.ops.size(), 8u);
    // Line then dot per item, the dot centred on the line's tip.
    for (size_t i = 0; i < 4; ++i) {
        const RecordedOp &line = canvas.ops[2 * i];
        const RecordedOp &dot = canvas.ops[2 * i + 1];
        ASSERT_EQ(line.kind, RecordedOp::Line);
        ASSERT_EQ(dot.kind, RecordedOp::Ellipse);
        EXPECT_EQ(line.style, FillKind::Gradient);
        EXPECT_EQ(dot.style, FillKind::Solid);
        EXPECT_EQ(dot.color, Red);
        EXPECT_EQ(dot.rect,
                  (RectF{line.p2.x - 2.5f, line.p2.y - 2.5f, line.p2.x + 2.5f, line.p2.y + 2.5f}));
    }
    // The first tip is at 50 - 10 = 40, and dotSize acts as a radius, so the dot's top is 2.5
    // above it.
    EXPECT_NEAR(canvas.ops[1].rect.top, 37.5, 1e-4);

    // Inward: dots at the inner tips.
    spect.setStyle(SpectrumStyle::DottedRingIn);
    const Drawing in = paint();
    EXPECT_NEAR(in.ops[1].rect.top, 5 + 10 - 2.5, 1e-4);
}

TEST_F(SpectrumGeometryTest, DottedRingsHaveNoBlocksAndKeepPeaks)
{
    for (SpectrumStyle style : {SpectrumStyle::DottedRingOut, SpectrumStyle::DottedRingIn}) {
        setupRing(style, 200, 200, 50, {10, 20});
        spect.setIsDisplayBlock(true);
        const auto peaksBefore
            = std::vector<int>(spect.peakLevels().begin(), spect.peakLevels().end());
        for (int repaint = 0; repaint < 3; ++repaint) {
            const Drawing canvas = paint();
            EXPECT_EQ(canvas.lines().size(), 2u);
            // Dropping the levels far below the old ones gives the later repaints something to let
            // fall; in a style with blocks the peaks would move now.
            spect.setItemLevels(std::array{1, 1});
        }
        EXPECT_EQ(std::vector<int>(spect.peakLevels().begin(), spect.peakLevels().end()),
                  peaksBefore);
    }
}

TEST_F(SpectrumGeometryTest, NoneLinePenHidesSpokesButNotDots)
{
    setupRing(SpectrumStyle::DottedRingOut, 200, 200, 50, {10, 20});
    spect.linePen().setStyle(FillKind::None);
    const Drawing canvas = paint();
    EXPECT_TRUE(canvas.lines().empty());
    EXPECT_EQ(canvas.ellipses().size(), 2u);
}

// The peak of a single item in style "up", H = 100.
class PeakBlockTest : public SpectrumGeometryTest {
protected:
    void SetUp() override
    {
        // The level equals the full height, so the first repaint puts the peak at 100. Red tells
        // block lines from item lines.
        setupBars(SpectrumStyle::BarsUp, 100, 100, {100});
        spect.setIsDisplayBlock(true);
        spect.blockPen().setSolidColor(Red);
    }
};

TEST_F(PeakBlockTest, FallingBlockSequence)
{
    EXPECT_TRUE(paint().lines().size() == 1); // the count changed: a reset, no block
    EXPECT_EQ(spect.peakLevels()[0], 100);
    spect.setItemLevels(std::array{40});
    std::vector<Segment> blocks;
    // The peak drops by 6 before its block is drawn, so the first block belongs to 94, not 100: it
    // runs from y = 100 - 94 = 6 to 3, on the far side of the peak. Going from 100 to 40 takes ten
    // repaints; the last two show that no block is drawn once the peak rests on the item.
    for (int repaint = 0; repaint < 12; ++repaint) {
        const auto lines = paint().lines();
        if (lines.size() == 2) {
            EXPECT_EQ(lines[1].color, Red);
            EXPECT_EQ(lines[1].thickness, 10); // as wide as the items
            blocks.push_back({lines[1].p1, lines[1].p2});
        }
    }
    const std::vector<Segment> expected
        = {{{0, 6}, {0, 3}},   {{0, 12}, {0, 9}},  {{0, 18}, {0, 15}}, {{0, 24}, {0, 21}},
           {{0, 30}, {0, 27}}, {{0, 36}, {0, 33}}, {{0, 42}, {0, 39}}, {{0, 48}, {0, 45}},
           {{0, 54}, {0, 51}}, {{0, 60}, {0, 57}}};
    EXPECT_EQ(blocks, expected); // peaks 94, 88, ... 40, then the peak follows the item
    EXPECT_EQ(spect.peakLevels()[0], 40);
}

TEST_F(PeakBlockTest, CountChangeResetsPeaksWithoutBlocks)
{
    paint();
    spect.setItemCount(30);
    std::vector<int> levels(30, 50);
    spect.setItemLevels(levels);
    // Neither the new count nor the new levels touch the peaks. The next repaint notices the
    // different size, copies the levels and skips the blocks.
    EXPECT_EQ(spect.peakLevels().size(), 1u);
    EXPECT_EQ(paint().lines().size(), 30u); // items only
    EXPECT_EQ(std::vector<int>(spect.peakLevels().begin(), spect.peakLevels().end()), levels);
}

TEST_F(PeakBlockTest, PeaksStayWhileBlocksAreOff)
{
    paint();
    spect.setIsDisplayBlock(false);
    spect.setItemLevels(std::array{40});
    EXPECT_EQ(paint().lines().size(), 1u);
    EXPECT_EQ(spect.peakLevels()[0], 100);
}

TEST_F(PeakBlockTest, BlocksOfEveryStyleSitOnTheItemAxis)
{
    struct Case {
        SpectrumStyle style;
        std::vector<Segment> blocks; // after a fall from 100 to 40, P = 94, b = 3
    };
    const Case cases[] = {
        {SpectrumStyle::BarsDown, {{{0, 94}, {0, 97}}}},
        {SpectrumStyle::BarsRight, {{{94, 0}, {97, 0}}}},
        {SpectrumStyle::BarsLeft, {{{6, 0}, {3, 0}}}},
        {SpectrumStyle::BarsUpAndDown, {{{0, 6}, {0, 3}}, {{0, 94}, {0, 97}}}},
        {SpectrumStyle::BarsLeftAndRight, {{{6, 0}, {3, 0}}, {{94, 0}, {97, 0}}}},
        {SpectrumStyle::RingIn, {{{50, 5 + 94}, {50, 5 + 97}}}}, // R = 50 - 10 / 2
    };
    for (const Case &c : cases) {
        spect.setStyle(c.style);
        // The same item serves each style, so a repaint at level 100 lifts the peak left at 94 by
        // the previous case back to 100 before the fall is measured.
        spect.setItemLevels(std::array{100});
        paint();
        spect.setItemLevels(std::array{40});
        const auto lines = paint().lines();
        // Blocks come after the item lines, so they are taken from the end; a two-sided style has
        // two of each.
        const std::vector<RecordedOp> blocks(lines.end() - long(c.blocks.size()), lines.end());
        expectNear(segments(blocks), c.blocks);
    }
}

TEST_F(PeakBlockTest, NoneBlockPenDrawsNoBlockButPeaksStillFall)
{
    paint();
    spect.blockPen().setStyle(FillKind::None);
    // A pen of kind None suppresses the drawing only; the peak still takes its step of 6, unlike
    // when blocks are switched off.
    spect.setItemLevels(std::array{40});
    EXPECT_EQ(paint().lines().size(), 1u);
    EXPECT_EQ(spect.peakLevels()[0], 94);
}

} // namespace
