// SPDX-License-Identifier: GPL-3.0-or-later
// An exposure is left unanswered only when uploads that the server handled
// after sending it covered all of it that shows.
#include "platform/x11/RepairedExposures.h"

#include <gtest/gtest.h>

namespace {

const QRegion WholeWindow(0, 0, 1920, 300);

TEST(RepairedExposuresTest, OnlyLaterUploadsThatCoverWhatShowsRepairAnExposure)
{
    RepairedExposures uploads;
    uploads.uploaded(1000, QRegion(0, 100, 200, 200));
    const QRect inside(10, 150, 50, 50);
    struct Case {
        const char *what;
        quint16 sequence;
        QRect rect;
        QRegion shows;
        bool repaired;
    };
    const Case cases[] = {
        {"sent before the upload, inside it", 999, inside, WholeWindow, true},
        {"sent after the upload", 1000, inside, WholeWindow, false},
        {"sent before, reaching past it", 999, QRect(150, 150, 100, 50), WholeWindow, false},
        {"reaching past it only outside the shape", 999, QRect(150, 150, 100, 50),
         QRegion(0, 0, 200, 300), true},
        {"nothing of it shows", 1005, QRect(500, 0, 10, 10), QRegion(0, 0, 200, 300), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uploads.repaired(c.sequence, 1010, c.rect, c.shows), c.repaired) << c.what;
}

TEST(RepairedExposuresTest, PiecesOfSeveralUploadsAddUpAndTheCountWraps)
{
    RepairedExposures uploads;
    uploads.uploaded(65530, QRegion(0, 0, 100, 100));
    uploads.uploaded(65536 + 3, QRegion(100, 0, 100, 100)); // past 16 bits
    const unsigned int newest = 65536 + 10;
    EXPECT_TRUE(uploads.repaired(65529, newest, QRect(50, 0, 100, 50), WholeWindow));
    // Between the two: only the second came after it.
    EXPECT_FALSE(uploads.repaired(65533, newest, QRect(50, 0, 100, 50), WholeWindow));
    EXPECT_TRUE(uploads.repaired(65533, newest, QRect(120, 0, 50, 50), WholeWindow));
}

TEST(RepairedExposuresTest, OnlyTheLastFewUploadsCount)
{
    RepairedExposures uploads;
    uploads.uploaded(10, QRegion(0, 0, 100, 100));
    for (unsigned int i = 0; i < 4; ++i)
        uploads.uploaded(20 + i, QRegion(500, 0, 10, 10));
    EXPECT_FALSE(uploads.repaired(5, 30, QRect(0, 0, 10, 10), WholeWindow));
}

TEST(RepairedExposuresTest, AnUploadLongAgoRepairsNoLaterExposure)
{
    RepairedExposures uploads;
    uploads.uploaded(1000, QRegion(0, 0, 100, 100));
    // 65,000 requests later, an exposure whose 16 bits alone (500) would
    // read as older than the upload's (1000).
    const unsigned int newest = 1000 + 65536 - 496;
    const auto sequence = quint16(newest - 4);
    EXPECT_FALSE(uploads.repaired(sequence, newest, QRect(0, 0, 10, 10), WholeWindow));
}

} // namespace
