// SPDX-License-Identifier: GPL-3.0-or-later
// Levels of the spectrum widget: band count, band edges, the level formula,
// silence and the repaints that updateLevels asks for.
#include "core/scene/Scene.h"
#include "core/scene/SpectrumItem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

// Counts heap allocations while a test asks for it.
namespace {
bool countAllocations = false;
int allocations = 0;
} // namespace

void *operator new(std::size_t size)
{
    if (countAllocations)
        ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Frame = std::array<float, 1024>;

Frame silence()
{
    return Frame{};
}

Frame impulse(int bin, float magnitude = 1.0f)
{
    Frame frame{};
    frame[size_t(bin)] = magnitude;
    return frame;
}

// The bins each item covers, found by lighting one bin at a time: only the
// item that sums it rises above the silent length of 1.
std::vector<std::pair<int, int>> binGroups(SpectrumItem &spect)
{
    std::vector<std::pair<int, int>> groups(size_t(spect.itemCount()), {-1, -1});
    for (int bin = 0; bin < 1024; ++bin) {
        const Frame frame = impulse(bin);
        spect.updateLevels(frame);
        for (int i = 0; i < spect.itemCount(); ++i) {
            if (spect.itemLevels()[size_t(i)] <= 1)
                continue;
            auto &g = groups[size_t(i)];
            if (g.first < 0)
                g.first = bin;
            g.second = bin;
        }
    }
    return groups;
}

class SpectrumLevelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        spect.setSize(200, 100);
        spect.setItemCount(20);
    }
    SpectrumItem spect;
};

TEST(SpectrumBandCountTest, ExtendedPrecisionProduct)
{
    struct Case {
        int n;
        SpectrumStyle style;
        int bands;
    };
    const Case cases[] = {
        {20, SpectrumStyle::BarsUp, 20},         {40, SpectrumStyle::BarsUp, 40},
        {60, SpectrumStyle::BarsUp, 61},         {100, SpectrumStyle::BarsUp, 102},
        {60, SpectrumStyle::BarsUpAndDown, 61},  {20, SpectrumStyle::RingOut, 21},
        {40, SpectrumStyle::RingOut, 42},        {60, SpectrumStyle::RingOut, 62},
        {100, SpectrumStyle::DottedRingIn, 104}, // one below the decimal product
        {100, SpectrumStyle(10), 101},           {1, SpectrumStyle::RingIn, 1},
        {4000, SpectrumStyle::BarsLeft, 4080},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spectBandCount(c.n, c.style), c.bands) << c.n << " items, style " << int(c.style);
}

TEST_F(SpectrumLevelsTest, TwentyBarItemsCoverTheListedBins)
{
    const std::vector<std::pair<int, int>> expected
        = {{1, 1},     {2, 2},     {3, 3},     {4, 4},     {5, 5},     {6, 6},     {7, 8},
           {9, 12},    {13, 18},   {19, 26},   {27, 38},   {39, 55},   {56, 79},   {80, 114},
           {115, 165}, {166, 237}, {238, 342}, {343, 493}, {494, 710}, {711, 1023}};
    EXPECT_EQ(binGroups(spect), expected);
}

TEST_F(SpectrumLevelsTest, TwentyRingItemsStopAtBin724)
{
    spect.setStyle(SpectrumStyle::RingOut);
    const auto groups = binGroups(spect);
    EXPECT_EQ(groups.front(), std::make_pair(1, 1));
    EXPECT_EQ(groups.back(), std::make_pair(513, 724));
    // Bin 725 and above belong to no item.
    spect.updateLevels(impulse(725, 1000.0f));
    for (int level : spect.itemLevels())
        EXPECT_EQ(level, 1);
}

TEST_F(SpectrumLevelsTest, LevelFormulaAndClamps)
{
    // One bin alone in its item: sqrt(S / log10(11)) x 1.7 x M - 4.
    spect.setSize(200, 1000); // M = 1000
    spect.updateLevels(impulse(1, 0.01f));
    EXPECT_EQ(spect.itemLevels()[0], 162);
    EXPECT_EQ(spect.itemLevels()[1], 1); // silence: truncate(-4) lifted to 1

    spect.setSize(200, 100); // M = 100: 1.0 gives 162 again, clamped
    spect.updateLevels(impulse(1));
    EXPECT_EQ(spect.itemLevels()[0], 100);

    spect.setItemHeight(0); // M = 0: every level is 1
    spect.updateLevels(impulse(1, 1000.0f));
    EXPECT_EQ(spect.itemLevels()[0], 1);
}

TEST_F(SpectrumLevelsTest, MaxItemLengthPerStyle)
{
    struct Case {
        SpectrumStyle style;
        float w, h;
        int itemHeight;
        float expected;
    };
    const Case cases[] = {
        {SpectrumStyle::BarsUp, 400, 200, 100, 200},
        {SpectrumStyle::BarsRight, 400, 200, 100, 200}, // sideways, yet the height
        {SpectrumStyle::BarsUpAndDown, 400, 200, 100, 100},
        {SpectrumStyle::BarsLeftAndRight, 400, 200, 50, 100},
        {SpectrumStyle::RingIn, 300, 200, 50, 50},
        {SpectrumStyle::RingOut, 301, 201, 100, 100}, // truncate(100.5)
        {SpectrumStyle::RingOut, 300, 200, 150, 100}, // itemHeight above 100 is stored as 100
    };
    for (const Case &c : cases) {
        spect.setStyle(c.style);
        spect.setSize(c.w, c.h);
        spect.setItemHeight(c.itemHeight);
        spect.updateLevels(silence());
        EXPECT_FLOAT_EQ(spect.maxItemLength(), c.expected) << int(c.style);
        EXPECT_EQ(spect.itemHeight(), std::min(c.itemHeight, 100));
    }
}

TEST_F(SpectrumLevelsTest, SilenceAndRepaintRequests)
{
    Scene scene;
    scene.setBounds(QRect(0, 0, 200, 100));
    spect.setParent(&scene.root());
    spect.setAlign(ItemAlign::FillParent);
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(scene.redrawPending());

    EXPECT_TRUE(spect.isSilent());
    spect.updateLevels(silence());
    EXPECT_FALSE(spect.isSilent()); // all-zero input still computes levels of 1
    EXPECT_TRUE(scene.redrawPending());
    for (int level : spect.itemLevels())
        EXPECT_EQ(level, 1);
    QCoreApplication::sendPostedEvents();

    // One item: one band, the exponent 10 x 0 / 0 has no value, nothing is
    // computed. The first such update after computed ones repaints once.
    spect.setItemLevels(std::array{7});
    QCoreApplication::sendPostedEvents();
    spect.setItemCount(1);
    spect.updateLevels(impulse(1));
    EXPECT_TRUE(spect.isSilent());
    EXPECT_TRUE(scene.redrawPending());
    EXPECT_EQ(spect.itemLevels()[0], 7);
    QCoreApplication::sendPostedEvents();
    spect.updateLevels(impulse(1));
    EXPECT_FALSE(scene.redrawPending());

    // No items at all: no change, no repaint.
    spect.setItemCount(0);
    spect.updateLevels(impulse(1));
    EXPECT_FALSE(scene.redrawPending());
    spect.setParent(nullptr);
}

TEST(SpectrumFreshTest, OneItemFromCreationNeverRepaints)
{
    Scene scene;
    SpectrumItem spect;
    spect.setParent(&scene.root());
    QCoreApplication::sendPostedEvents();
    spect.setItemCount(1);
    spect.updateLevels(impulse(1));
    EXPECT_TRUE(spect.isSilent());
    EXPECT_FALSE(scene.redrawPending());
    spect.setParent(nullptr);
}

TEST_F(SpectrumLevelsTest, PropertySetters)
{
    EXPECT_EQ(spect.lineSize(), 10);
    spect.setLineSize(7.9f);
    EXPECT_EQ(spect.linePen().size(), 7);
    EXPECT_EQ(spect.blockPen().size(), 7);
    spect.setLineSize(-3);
    EXPECT_EQ(spect.lineSize(), 0);

    spect.setItemCount(25);
    EXPECT_EQ(spect.itemCount(), 25);
    EXPECT_EQ(spect.peakLevels().size(), 30u); // follows at the next repaint
    spect.setItemCount(-1);
    spect.setItemCount(std::numeric_limits<int>::max());
    EXPECT_EQ(spect.itemCount(), 25);
}

TEST_F(SpectrumLevelsTest, BadFramesNeverCrashAndKeepTheRule)
{
    spect.setItemLevels(std::vector<int>(20, 33));
    // A NaN in item 7's bins (9 to 12) ends the pass there: items 0 to 6
    // are computed, the rest keep their lengths.
    Frame frame = silence();
    frame[10] = std::numeric_limits<float>::quiet_NaN();
    spect.updateLevels(frame);
    EXPECT_EQ(spect.itemLevels()[6], 1);
    EXPECT_EQ(spect.itemLevels()[7], 33);
    EXPECT_EQ(spect.itemLevels()[19], 33);

    frame[10] = std::numeric_limits<float>::infinity();
    spect.updateLevels(frame);
    EXPECT_EQ(spect.itemLevels()[7], 33);
    frame[10] = -1;
    spect.updateLevels(frame);
    EXPECT_EQ(spect.itemLevels()[7], 33);

    // Short, empty and missing arrays count as silence beyond their end.
    const float few[3] = {0, 1, 0};
    spect.updateLevels(few, 2);
    EXPECT_EQ(spect.itemLevels()[0], 100);
    EXPECT_EQ(spect.itemLevels()[19], 1);
    spect.updateLevels(nullptr, -5);
    EXPECT_EQ(spect.itemLevels()[0], 1);
}

TEST_F(SpectrumLevelsTest, UpdateLevelsAllocatesNothing)
{
    for (SpectrumStyle style : {SpectrumStyle::BarsUp, SpectrumStyle::RingOut}) {
        spect.setStyle(style);
        spect.setItemCount(4000);
        const Frame frame = impulse(3);
        allocations = 0;
        countAllocations = true;
        spect.updateLevels(frame);
        countAllocations = false;
        EXPECT_EQ(allocations, 0);
    }
}

TEST_F(SpectrumLevelsTest, CountsBeyondTheBinsGetSilence)
{
    // 4000 items push single-bin edges past bin 1023: those items read no
    // bins and stay at 1 rather than reading past the frame.
    spect.setItemCount(4000);
    Frame loud;
    loud.fill(1.0f);
    spect.updateLevels(loud);
    EXPECT_EQ(spect.itemLevels()[1022], 100); // bin 1023
    EXPECT_EQ(spect.itemLevels()[1023], 1);
    EXPECT_EQ(spect.itemLevels()[3999], 1);
}

} // namespace
