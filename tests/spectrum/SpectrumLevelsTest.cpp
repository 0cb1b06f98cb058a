// SPDX-License-Identifier: GPL-3.0-or-later
// Levels of the spectrum widget: band count, band edges, the level formula,
// silence and the repaints that UpdateLevels asks for.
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

Frame Silence()
{
    return Frame{};
}

Frame Impulse(int bin, float magnitude = 1.0f)
{
    Frame frame{};
    frame[size_t(bin)] = magnitude;
    return frame;
}

// The bins each item covers, found by lighting one bin at a time: only the
// item that sums it rises above the silent length of 1.
std::vector<std::pair<int, int>> BinGroups(SpectrumItem &spect)
{
    std::vector<std::pair<int, int>> groups(size_t(spect.ItemCount()), {-1, -1});
    for (int bin = 0; bin < 1024; ++bin) {
        const Frame frame = Impulse(bin);
        spect.UpdateLevels(frame);
        for (int i = 0; i < spect.ItemCount(); ++i) {
            if (spect.ItemLevels()[size_t(i)] <= 1)
                continue;
            auto &g = groups[size_t(i)];
            if (g.first < 0)
                g.first = bin;
            g.second = bin;
        }
    }
    return groups;
}

class SpectLevelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        spect.SetSize(200, 100);
        spect.SetItemCount(20);
    }
    SpectrumItem spect;
};

TEST(SpectBandCountTest, ExtendedPrecisionProduct)
{
    struct Case {
        int n;
        SpectrumStyle style;
        int bands;
    };
    const Case cases[] = {
        {20, SpectrumStyle::BarsUp, 20},        {40, SpectrumStyle::BarsUp, 40},
        {60, SpectrumStyle::BarsUp, 61},        {100, SpectrumStyle::BarsUp, 102},
        {60, SpectrumStyle::BarsUpAndDown, 61}, {20, SpectrumStyle::RingOut, 21},
        {40, SpectrumStyle::RingOut, 42},       {60, SpectrumStyle::RingOut, 62},
        {100, SpectrumStyle::DottedRingIn, 104}, // one below the decimal product
        {100, SpectrumStyle(10), 101},   {1, SpectrumStyle::RingIn, 1},
        {4000, SpectrumStyle::BarsLeft, 4080},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpectBandCount(c.n, c.style), c.bands) << c.n << " items, style " << int(c.style);
}

TEST_F(SpectLevelsTest, TwentyBarItemsCoverTheListedBins)
{
    const std::vector<std::pair<int, int>> expected
        = {{1, 1},     {2, 2},     {3, 3},     {4, 4},     {5, 5},     {6, 6},     {7, 8},
           {9, 12},    {13, 18},   {19, 26},   {27, 38},   {39, 55},   {56, 79},   {80, 114},
           {115, 165}, {166, 237}, {238, 342}, {343, 493}, {494, 710}, {711, 1023}};
    EXPECT_EQ(BinGroups(spect), expected);
}

TEST_F(SpectLevelsTest, TwentyRingItemsStopAtBin724)
{
    spect.SetStyle(SpectrumStyle::RingOut);
    const auto groups = BinGroups(spect);
    EXPECT_EQ(groups.front(), std::make_pair(1, 1));
    EXPECT_EQ(groups.back(), std::make_pair(513, 724));
    // Bin 725 and above belong to no item.
    spect.UpdateLevels(Impulse(725, 1000.0f));
    for (int level : spect.ItemLevels())
        EXPECT_EQ(level, 1);
}

TEST_F(SpectLevelsTest, LevelFormulaAndClamps)
{
    // One bin alone in its item: sqrt(S / log10(11)) x 1.7 x M - 4.
    spect.SetSize(200, 1000); // M = 1000
    spect.UpdateLevels(Impulse(1, 0.01f));
    EXPECT_EQ(spect.ItemLevels()[0], 162);
    EXPECT_EQ(spect.ItemLevels()[1], 1); // silence: truncate(-4) lifted to 1

    spect.SetSize(200, 100); // M = 100: 1.0 gives 162 again, clamped
    spect.UpdateLevels(Impulse(1));
    EXPECT_EQ(spect.ItemLevels()[0], 100);

    spect.SetItemHeight(0); // M = 0: every level is 1
    spect.UpdateLevels(Impulse(1, 1000.0f));
    EXPECT_EQ(spect.ItemLevels()[0], 1);
}

TEST_F(SpectLevelsTest, MaxItemLengthPerStyle)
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
        {SpectrumStyle::RingOut, 300, 200, 150, 100}, // ItemHeight above 100 is stored as 100
    };
    for (const Case &c : cases) {
        spect.SetStyle(c.style);
        spect.SetSize(c.w, c.h);
        spect.SetItemHeight(c.itemHeight);
        spect.UpdateLevels(Silence());
        EXPECT_FLOAT_EQ(spect.MaxItemLength(), c.expected) << int(c.style);
        EXPECT_EQ(spect.ItemHeight(), std::min(c.itemHeight, 100));
    }
}

TEST_F(SpectLevelsTest, SilenceAndRepaintRequests)
{
    Scene scene;
    scene.SetBounds(QRect(0, 0, 200, 100));
    spect.SetParent(&scene.Root());
    spect.SetAlign(ItemAlign::FillParent);
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(scene.RedrawPending());

    EXPECT_TRUE(spect.IsSilent());
    spect.UpdateLevels(Silence());
    EXPECT_FALSE(spect.IsSilent()); // all-zero input still computes levels of 1
    EXPECT_TRUE(scene.RedrawPending());
    for (int level : spect.ItemLevels())
        EXPECT_EQ(level, 1);
    QCoreApplication::sendPostedEvents();

    // One item: one band, the exponent 10 x 0 / 0 has no value, nothing is
    // computed. The first such update after computed ones repaints once.
    spect.SetItemLevels(std::array{7});
    QCoreApplication::sendPostedEvents();
    spect.SetItemCount(1);
    spect.UpdateLevels(Impulse(1));
    EXPECT_TRUE(spect.IsSilent());
    EXPECT_TRUE(scene.RedrawPending());
    EXPECT_EQ(spect.ItemLevels()[0], 7);
    QCoreApplication::sendPostedEvents();
    spect.UpdateLevels(Impulse(1));
    EXPECT_FALSE(scene.RedrawPending());

    // No items at all: no change, no repaint.
    spect.SetItemCount(0);
    spect.UpdateLevels(Impulse(1));
    EXPECT_FALSE(scene.RedrawPending());
    spect.SetParent(nullptr);
}

TEST(SpectFreshTest, OneItemFromCreationNeverRepaints)
{
    Scene scene;
    SpectrumItem spect;
    spect.SetParent(&scene.Root());
    QCoreApplication::sendPostedEvents();
    spect.SetItemCount(1);
    spect.UpdateLevels(Impulse(1));
    EXPECT_TRUE(spect.IsSilent());
    EXPECT_FALSE(scene.RedrawPending());
    spect.SetParent(nullptr);
}

TEST_F(SpectLevelsTest, PropertySetters)
{
    EXPECT_EQ(spect.LineSize(), 10);
    spect.SetLineSize(7.9f);
    EXPECT_EQ(spect.LinePen().Size(), 7);
    EXPECT_EQ(spect.BlockPen().Size(), 7);
    spect.SetLineSize(-3);
    EXPECT_EQ(spect.LineSize(), 0);

    spect.SetItemCount(25);
    EXPECT_EQ(spect.ItemCount(), 25);
    EXPECT_EQ(spect.PeakLevels().size(), 30u); // follows at the next repaint
    spect.SetItemCount(-1);
    spect.SetItemCount(std::numeric_limits<int>::max());
    EXPECT_EQ(spect.ItemCount(), 25);
}

TEST_F(SpectLevelsTest, BadFramesNeverCrashAndKeepTheRule)
{
    spect.SetItemLevels(std::vector<int>(20, 33));
    // A NaN in item 7's bins (9 to 12) ends the pass there: items 0 to 6
    // are computed, the rest keep their lengths.
    Frame frame = Silence();
    frame[10] = std::numeric_limits<float>::quiet_NaN();
    spect.UpdateLevels(frame);
    EXPECT_EQ(spect.ItemLevels()[6], 1);
    EXPECT_EQ(spect.ItemLevels()[7], 33);
    EXPECT_EQ(spect.ItemLevels()[19], 33);

    frame[10] = std::numeric_limits<float>::infinity();
    spect.UpdateLevels(frame);
    EXPECT_EQ(spect.ItemLevels()[7], 33);
    frame[10] = -1;
    spect.UpdateLevels(frame);
    EXPECT_EQ(spect.ItemLevels()[7], 33);

    // Short, empty and missing arrays count as silence beyond their end.
    const float few[3] = {0, 1, 0};
    spect.UpdateLevels(few, 2);
    EXPECT_EQ(spect.ItemLevels()[0], 100);
    EXPECT_EQ(spect.ItemLevels()[19], 1);
    spect.UpdateLevels(nullptr, -5);
    EXPECT_EQ(spect.ItemLevels()[0], 1);
}

TEST_F(SpectLevelsTest, UpdateLevelsAllocatesNothing)
{
    for (SpectrumStyle style : {SpectrumStyle::BarsUp, SpectrumStyle::RingOut}) {
        spect.SetStyle(style);
        spect.SetItemCount(4000);
        const Frame frame = Impulse(3);
        allocations = 0;
        countAllocations = true;
        spect.UpdateLevels(frame);
        countAllocations = false;
        EXPECT_EQ(allocations, 0);
    }
}

TEST_F(SpectLevelsTest, CountsBeyondTheBinsGetSilence)
{
    // 4000 items push single-bin edges past bin 1023: those items read no
    // bins and stay at 1 rather than reading past the frame.
    spect.SetItemCount(4000);
    Frame loud;
    loud.fill(1.0f);
    spect.UpdateLevels(loud);
    EXPECT_EQ(spect.ItemLevels()[1022], 100); // bin 1023
    EXPECT_EQ(spect.ItemLevels()[1023], 1);
    EXPECT_EQ(spect.ItemLevels()[3999], 1);
}

} // namespace
