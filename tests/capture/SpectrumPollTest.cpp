// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/SpectrumPoll.h"
#include "core/capture/test/TestLoopbackCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Calls SpectrumPoll::tick by hand over a scripted capture and checks what each tick does to a
// recording overlay. A tick fetches a frame, compares it with the previous one and either updates
// and shows the overlay or hides it. The fixture opens the capture first, because a tick on a
// stopped capture does nothing. Tests queue frames or fetch failures, then compare the outcome,
// the overlay's counters and the stored bins. The last test covers the separate table that turns a
// sensitivity into a poll interval.
struct FakeOverlay : SpectrumOverlay {
    bool exists = true;
    bool visible = false;
    bool updateThrows = false;
    int shows = 0;
    int hides = 0;
    // Mutable because isVisible is const and still has to count its calls.
    mutable int visibilityQueries = 0;
    int updates = 0;
    int highIndex = -1;
    FftFrame levels{};

    bool overlayExists() const override { return exists; }
    bool isVisible() const override
    {
        ++visibilityQueries;
        return visible;
    }
    void setVisible(bool show) override
    {
        // Counts each call, even one that changes nothing, so a needless show or hide becomes
        // visible to the tests.
        ++(show ? shows : hides);
        visible = show;
    }
    void updateLevels(const float *values, int lastIndex) override
    {
        ++updates;
        highIndex = lastIndex;
        // Copies the whole frame of 1024 floats whatever lastIndex says, so values must point to
        // that many.
        std::memcpy(levels.data(), values, sizeof levels);
        // Thrown after the counters and levels are stored, so a test can still see that the update
        // arrived.
        if (updateThrows)
            throw std::runtime_error("widget failed");
    }
    // overlayExists is left out on purpose: a tick has to ask it even when it must not touch the
    // overlay.
    int touches() const { return shows + hides + visibilityQueries + updates; }
};

// Frames made with different first values differ in bin 0 only, the smallest difference a test can
// make by bins.
FftFrame Frame(float first, float rest = 0.25f)
{
    FftFrame frame;
    frame.fill(rest);
    frame[0] = first;
    return frame;
}

bool SameBytes(const FftFrame &a, const FftFrame &b)
{
    // Bytes are compared because == on floats would call equal NaN frames different and -0 the
    // same as +0.
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

class SpectrumPollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device comes before the loopback. A failure here ends the test before its body runs.
        ASSERT_EQ(capture.initDevice(), CaptureStatus::Ok);
        ASSERT_EQ(capture.openLoopback(), CaptureStatus::Ok);
    }

    TestLoopbackCapture capture;
    FakeOverlay overlay;
    SpectrumPoll poll;
};

TEST_F(SpectrumPollTest, NewFramesShowTheOverlayAndRepeatsHideIt)
{
    const FftFrame a = Frame(1), b = Frame(2);
    capture.queueFrame(a);
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Changed);
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(overlay.updates, 1);
    // The second argument is the last index and not the count: 1023 for 1024 bins.
    EXPECT_EQ(overlay.highIndex, 1023);
    EXPECT_TRUE(SameBytes(overlay.levels, a));
    EXPECT_TRUE(SameBytes(poll.PreviousBins, a));

    // The capture repeats its last frame while nothing new plays.
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Repeated);
    EXPECT_FALSE(overlay.visible);
    EXPECT_EQ(overlay.updates, 1);
    // The overlay is already hidden by the previous tick, so this repeat must leave the count of
    // hides at one.
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Repeated);
    EXPECT_EQ(overlay.hides, 1) << "an invisible overlay is not hidden again";

    capture.queueFrame(b);
    // Frame a was shown before, but only the frame directly before counts: after b it is a change
    // again.
    capture.queueFrame(a);
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Changed);
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Changed);
    EXPECT_EQ(overlay.shows, 2) << "a visible overlay is not shown again";
    EXPECT_EQ(overlay.updates, 3);
    EXPECT_TRUE(SameBytes(overlay.levels, a));

    // Each of the five ticks fetches exactly once, repeats included, and does so while holding the
    // lock.
    EXPECT_EQ(capture.calls().fetch, 5);
    EXPECT_EQ(capture.calls().fetchOutsideLock, 0);
    EXPECT_EQ(capture.calls().lock, capture.calls().unlock);
}

// The rule compares the 4096 bytes, so float equality must not stand in.
TEST_F(SpectrumPollTest, FramesAreComparedByTheirBytes)
{
    // A NaN is not equal to itself as a float, so a comparison by value would report a change for
    // ever.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        const char *name;
        FftFrame previous;
        FftFrame current;
        PollOutcome expected;
    };
    const Case cases[] = {
        {"silence on the first tick repeats the zeros", FftFrame{}, FftFrame{},
         PollOutcome::Repeated},
        {"-0 is not +0", Frame(0.0f, 0.0f), Frame(-0.0f, 0.0f), PollOutcome::Changed},
        {"a repeated NaN repeats", Frame(nan), Frame(nan), PollOutcome::Repeated},
        {"the smallest step is a change", Frame(0.0f, 0.0f), Frame(tiny, 0.0f),
         PollOutcome::Changed},
        {"the last bin counts", FftFrame{},
         [] {
             FftFrame f{};
             // A comparison that stopped one bin early would miss this frame.
             f[1023] = 1;
             return f;
         }(),
         PollOutcome::Changed},
    };
    for (const Case &c : cases) {
        // Setting the previous bins by hand makes each case independent of the one before it.
        poll.PreviousBins = c.previous;
        capture.queueFrame(c.current);
        EXPECT_EQ(poll.tick(capture, overlay), c.expected) << c.name;
    }
}

TEST_F(SpectrumPollTest, AStoppedCaptureLeavesEverythingAsItWas)
{
    capture.stop();
    overlay.visible = true;
    // A recognisable frame, because a tick that cleared the bins before testing the capture would
    // otherwise go unnoticed.
    poll.CurrentBins = Frame(3);
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::NotStarted);
    EXPECT_TRUE(SameBytes(poll.CurrentBins, Frame(3)));
    EXPECT_EQ(capture.calls().lock, 0);
    EXPECT_EQ(capture.calls().fetch, 0);
    EXPECT_EQ(overlay.touches(), 0);
    EXPECT_TRUE(overlay.visible);
}

TEST_F(SpectrumPollTest, WithoutAnOverlayFramesAreStillFetchedAndCompared)
{
    // The outcome and the stored bins must not depend on an overlay; only the calls to it fall
    // away.
    overlay.exists = false;
    capture.queueFrame(Frame(1));
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Changed);
    EXPECT_TRUE(SameBytes(poll.PreviousBins, Frame(1)));
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Repeated);
    EXPECT_EQ(overlay.touches(), 0);
}

TEST_F(SpectrumPollTest, FailuresAreSwallowedAndTheNextTickGoesOn)
{
    capture.queueFrame(Frame(1));
    poll.tick(capture, overlay);

    // A failed fetch leaves the zeroed frame, which differs from the last one.
    capture.queueFetchFailure();
    // The first failure turns Frame(1) into zeros, which is a change and reaches the overlay. The
    // second gives zeros after zeros and counts as a repeat, so lasting failures hide the overlay.
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Changed);
    EXPECT_TRUE(SameBytes(overlay.levels, FftFrame{}));
    capture.queueFetchFailure();
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Repeated);
    // A fetch that fails must release the lock as well.
    EXPECT_EQ(capture.calls().lock, capture.calls().unlock);

    overlay.updateThrows = true;
    capture.queueFrame(Frame(2));
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Changed);
    // The new frame is remembered although the overlay threw. The next tick therefore sees a
    // repeat, does not call updateLevels again and goes on to hide the overlay.
    EXPECT_TRUE(SameBytes(poll.PreviousBins, Frame(2)));
    EXPECT_EQ(poll.tick(capture, overlay), PollOutcome::Repeated);
    EXPECT_FALSE(overlay.visible);
}

TEST(SpectrumIntervalTest, SensitivityPicksTheInterval)
{
    // Only 1, 2 and 3 have intervals of their own. Zero and values outside the range, such as 7
    // and -1, give 50. The order is not monotonic: 1 is slower than 0.
    const std::pair<int, int> table[] = {{0, 50}, {1, 75}, {2, 35}, {3, 25}, {7, 50}, {-1, 50}};
    for (const auto &[sensitivity, interval] : table)
        EXPECT_EQ(IntervalForSensitivity(sensitivity), interval) << sensitivity;
}

} // namespace
