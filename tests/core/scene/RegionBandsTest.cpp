// SPDX-License-Identifier: GPL-3.0-or-later
// A region built in one step from pieces is the region their union makes,
// in the banded form QRegion keeps, and the scratch space is reused.
#include "core/scene/RegionBands.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace {

QRegion unionOf(const std::vector<QRect> &pieces)
{
    QRegion region;
    for (const QRect &r : pieces)
        region += r;
    return region;
}

void expectSameAsUnion(const std::vector<QRect> &pieces)
{
    RegionBandsScratch scratch;
    QRegion built(1, 2, 3, 4); // whatever was there before goes
    setRegionFromPieces(built, pieces, scratch);
    const QRegion expected = unionOf(pieces);
    EXPECT_EQ(built, expected);
    EXPECT_EQ(built.boundingRect(), expected.boundingRect());
    EXPECT_EQ(built.rectCount(), expected.rectCount()) << "not in QRegion's banded form";
    for (const QRect &r : expected)
        EXPECT_TRUE(built.contains(r));
    EXPECT_TRUE((built - expected).isEmpty());
    EXPECT_TRUE((expected - built).isEmpty());
}

TEST(RegionBandsTest, TheRegionIsTheUnionOfThePieces)
{
    const std::vector<std::vector<QRect>> cases = {
        {},
        {QRect(3, 4, 10, 20)},
        {QRect(0, 0, 10, 10), QRect(20, 0, 10, 10)},  // one band, two runs
        {QRect(0, 0, 10, 10), QRect(10, 0, 10, 10)},  // touching: one run
        {QRect(0, 0, 10, 10), QRect(0, 10, 10, 10)},  // stacked: one band
        {QRect(0, 0, 10, 30), QRect(20, 10, 10, 10)}, // staggered bands
        {QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)},   // overlapping
        {QRect(0, 0, 50, 5), QRect(0, 20, 50, 5), QRect(40, 0, 5, 25)},
        {QRect(5, 5, 0, 10), QRect(0, 0, 4, 4)}, // an empty piece
    };
    for (const auto &pieces : cases)
        expectSameAsUnion(pieces);
}

TEST(RegionBandsTest, RandomPiecesMakeTheirUnion)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<QRect> pieces(size_t(random.bounded(2, 10)));
        for (QRect &r : pieces)
            r = QRect(random.bounded(0, 300), random.bounded(0, 100), random.bounded(1, 80),
                      random.bounded(1, 60));
        SCOPED_TRACE(round);
        expectSameAsUnion(pieces);
    }
}

TEST(RegionBandsTest, TheScratchSpaceIsReusedFromFrameToFrame)
{
    RegionBandsScratch scratch;
    QRegion region;
    const std::vector<QRect> pieces
        = {QRect(0, 0, 10, 30), QRect(20, 10, 10, 10), QRect(40, 5, 5, 5)};
    setRegionFromPieces(region, pieces, scratch);
    const auto *edges = scratch.edges.data();
    const auto *bands = scratch.bands.data();
    setRegionFromPieces(region, pieces, scratch);
    EXPECT_EQ(scratch.edges.data(), edges);
    EXPECT_EQ(scratch.bands.data(), bands);
}

} // namespace
