// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/SpectrumPoll.h"
#include "platform/test/TestLoopbackCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

using std::chrono::milliseconds;
const int HoldMs = int(RepeatHoldTime.count());

struct FakeOverlay : SpectrumOverlay {
    bool exists = true;
    bool visible = false;
    int shows = 0;
    int hides = 0;
    mutable int visibilityQueries = 0;
    int updates = 0;
    int advances = 0;
    int highIndex = -1;
    FftFrame levels{};
    float fade = 1;
    std::vector<float> fades; // each level handed over
    float fadeWhenShown = -1;

    bool overlayExists() const override { return exists; }
    bool isVisible() const override
    {
        ++visibilityQueries;
        return visible;
    }
    void setVisible(bool show) override
    {
        ++(show ? shows : hides);
        if (show)
            fadeWhenShown = fade;
        visible = show;
    }
    void updateLevels(const float *values, int lastIndex) override
    {
        ++updates;
        highIndex = lastIndex;
        std::memcpy(levels.data(), values, sizeof levels);
    }
    void advanceLevels() override { ++advances; }
    void setFadeLevel(float level) override
    {
        fade = level;
        fades.push_back(level);
    }
    int touches() const
    {
        return shows + hides + visibilityQueries + updates + advances + int(fades.size());
    }
};

FftFrame Frame(float first, float rest = 0.25f)
{
    FftFrame frame;
    frame.fill(rest);
    frame[0] = first;
    return frame;
}

bool sameBytes(const FftFrame &a, const FftFrame &b)
{
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

class SpectrumPollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(capture.initDevice(), CaptureStatus::Ok);
        ASSERT_EQ(capture.openLoopback(), CaptureStatus::Ok);
        // The hold and the fade have tests of their own; these see the hide itself.
        poll.setHideDelay(milliseconds(0));
    }

    // A tick at `at` ms; each call without a time comes 25 ms after the last.
    PollOutcome tick(std::optional<int> at = {})
    {
        now = at ? milliseconds(*at) : now + milliseconds(25);
        return poll.tick(capture, overlay, now);
    }

    TestLoopbackCapture capture;
    FakeOverlay overlay;
    SpectrumPoll poll;
    milliseconds now{0};
};

TEST_F(SpectrumPollTest, NewFramesShowTheOverlaySilenceHidesItAtOnce)
{
    const FftFrame a = Frame(1), b = Frame(2);
    capture.queueFrame(a);
    EXPECT_EQ(tick(), PollOutcome::Changed);
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(overlay.updates, 1);
    EXPECT_EQ(overlay.highIndex, 1023);
    EXPECT_TRUE(sameBytes(overlay.levels, a));
    EXPECT_TRUE(sameBytes(poll.previousBins, a));

    // Between two chunks the capture repeats its last frame: the overlay
    // stays, and lengths on their way move on without a new frame.
    EXPECT_EQ(tick(), PollOutcome::Repeated);
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(overlay.updates, 1);
    EXPECT_EQ(overlay.advances, 1);

    capture.queueFrame(b);
    capture.queueFrame(a);
    EXPECT_EQ(tick(), PollOutcome::Changed);
    EXPECT_EQ(tick(), PollOutcome::Changed);
    EXPECT_EQ(overlay.shows, 1) << "a visible overlay is not shown again";
    EXPECT_EQ(overlay.updates, 3);
    EXPECT_TRUE(sameBytes(overlay.levels, a));

    // The sound stops: the capture hands over silence, the first repeat of
    // which hides the overlay.
    capture.queueFrame(FftFrame{});
    EXPECT_EQ(tick(), PollOutcome::Changed);
    EXPECT_EQ(tick(), PollOutcome::Silent);
    EXPECT_FALSE(overlay.visible);
    EXPECT_EQ(tick(), PollOutcome::Silent);
    EXPECT_EQ(overlay.hides, 1) << "an invisible overlay is not hidden again";
    EXPECT_EQ(overlay.advances, 1) << "silence moves nothing on";
    EXPECT_TRUE(overlay.fades.empty()) << "without a hold nothing fades";

    EXPECT_EQ(capture.calls().fetch, 7);
    EXPECT_EQ(capture.calls().fetchOutsideLock, 0);
    EXPECT_EQ(capture.calls().lock, capture.calls().unlock);
}

// Chunks of sound arrive every 30 ms, some late on a busy machine; the poll
// ticks at its own pace. While chunks keep coming the overlay never hides;
// when they stop, it hides at the first tick past the hold time.
TEST_F(SpectrumPollTest, SoundInChunksNeverBlinksAndAStallHidesAfterTheHoldTime)
{
    struct Case {
        const char *name;
        int tickMs;
        std::vector<int> gapsMs; // between chunks, repeated over 6 s
    };
    const Case cases[] = {
        {"fastest poll, 30 ms chunks", 25, {30}},
        {"slowest poll", 75, {30}},
        {"late chunks on a busy machine", 25, {30, 30, 105, 5, 30, 90, 30}},
        {"late chunks, normal poll", 50, {30, 140, 10, 30}},
        {"a sound server starved of CPU", 25, {30, 30, 650, 30, 280, 30}},
    };
    for (const Case &c : cases) {
        SpectrumPoll poll;
        poll.setHideDelay(milliseconds(0));
        FakeOverlay overlay;
        const auto tickAt = [&](int at) { return poll.tick(capture, overlay, milliseconds(at)); };
        std::vector<int> arrivals;
        for (int at = 10, i = 0; at < 6000; at += c.gapsMs[i++ % c.gapsMs.size()])
            arrivals.push_back(at);

        int at = 0;
        float level = 1;
        for (std::size_t next = 0; at + c.tickMs <= 6000;) {
            at += c.tickMs;
            bool arrived = false;
            for (; next < arrivals.size() && arrivals[next] <= at; ++next)
                arrived = true;
            if (arrived)
                capture.queueFrame(Frame(level += 1));
            tickAt(at);
        }
        EXPECT_TRUE(overlay.visible) << c.name;
        EXPECT_EQ(overlay.hides, 0) << c.name;

        // The chunks stop: the last frame repeats until the hold time has passed.
        capture.queueFrame(Frame(level += 1));
        const int changedAt = at += c.tickMs;
        ASSERT_EQ(tickAt(changedAt), PollOutcome::Changed) << c.name;
        while (tickAt(at += c.tickMs) == PollOutcome::Repeated)
            EXPECT_TRUE(overlay.visible) << c.name;
        EXPECT_FALSE(overlay.visible) << c.name;
        EXPECT_GT(at - changedAt, HoldMs) << c.name;
        EXPECT_LE(at - changedAt, HoldMs + c.tickMs) << c.name;
    }
}

// The rule compares the 4096 bytes, so float equality must not stand in.
TEST_F(SpectrumPollTest, FramesAreComparedByTheirBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        const char *name;
        FftFrame previous;
        FftFrame current;
        bool changed;
    };
    const Case cases[] = {
        {"silence on the first tick repeats the zeros", FftFrame{}, FftFrame{}, false},
        {"-0 is not +0", Frame(0.0f, 0.0f), Frame(-0.0f, 0.0f), true},
        {"a repeated NaN repeats", Frame(nan), Frame(nan), false},
        {"the smallest step is a change", Frame(0.0f, 0.0f), Frame(tiny, 0.0f), true},
        {"the last bin counts", FftFrame{},
         [] {
             FftFrame f{};
             f[1023] = 1;
             return f;
         }(),
         true},
    };
    for (const Case &c : cases) {
        poll.previousBins = c.previous;
        capture.queueFrame(c.current);
        EXPECT_EQ(tick() == PollOutcome::Changed, c.changed) << c.name;
    }
}

TEST_F(SpectrumPollTest, OnlySilenceOrAStallHides)
{
    // -0 is no silence: only exact zeros are what the capture hands over then.
    FftFrame negativeZero{};
    negativeZero[5] = -0.0f;
    capture.queueFrame(negativeZero);
    EXPECT_EQ(tick(0), PollOutcome::Changed);
    EXPECT_EQ(tick(HoldMs), PollOutcome::Repeated);
    EXPECT_EQ(tick(HoldMs + 1), PollOutcome::Silent);

    // Silence on the first tick after start hides the overlay the program showed.
    SpectrumPoll started;
    started.setHideDelay(milliseconds(0));
    overlay.visible = true;
    capture.queueFrame(FftFrame{});
    EXPECT_EQ(started.tick(capture, overlay, milliseconds(0)), PollOutcome::Silent);
    EXPECT_FALSE(overlay.visible);
}

TEST_F(SpectrumPollTest, AStoppedCaptureLeavesEverythingAsItWas)
{
    capture.stop();
    overlay.visible = true;
    poll.currentBins = Frame(3);
    EXPECT_EQ(tick(), PollOutcome::NotStarted);
    EXPECT_TRUE(sameBytes(poll.currentBins, Frame(3)));
    EXPECT_EQ(capture.calls().lock, 0);
    EXPECT_EQ(capture.calls().fetch, 0);
    EXPECT_EQ(overlay.touches(), 0);
    EXPECT_TRUE(overlay.visible);
}

TEST_F(SpectrumPollTest, WithoutAnOverlayFramesAreStillFetchedAndCompared)
{
    overlay.exists = false;
    capture.queueFrame(Frame(1));
    EXPECT_EQ(tick(), PollOutcome::Changed);
    EXPECT_TRUE(sameBytes(poll.previousBins, Frame(1)));
    EXPECT_EQ(tick(25 + HoldMs + 1), PollOutcome::Silent);
    EXPECT_EQ(overlay.touches(), 0);
}

TEST_F(SpectrumPollTest, AFailedFetchIsComparedAsItIsAndTheNextTickGoesOn)
{
    capture.queueFrame(Frame(1));
    tick();

    // A failed fetch leaves the zeroed frame, which differs from the last one.
    capture.queueFetchFailure();
    EXPECT_EQ(tick(), PollOutcome::Changed);
    EXPECT_TRUE(sameBytes(overlay.levels, FftFrame{}));
    capture.queueFetchFailure();
    EXPECT_EQ(tick(), PollOutcome::Silent);
    EXPECT_EQ(capture.calls().lock, capture.calls().unlock);
}

// Music with rests, as the capture hands it over: a new frame at each tick
// while it plays, zeros (repeated) while it rests.
class SpectrumPollFadeTest : public SpectrumPollTest {
protected:
    void SetUp() override
    {
        SpectrumPollTest::SetUp();
        poll.setHideDelay(DefaultHideDelay);
    }
    // Ticks every 25 ms for `ms`; the outcomes, one per tick.
    std::vector<PollOutcome> play(int ms, bool sound)
    {
        std::vector<PollOutcome> outcomes;
        for (int t = 0; t < ms; t += 25) {
            capture.queueFrame(sound ? Frame(level += 1) : FftFrame{});
            outcomes.push_back(tick());
        }
        return outcomes;
    }
    float level = 1;
};

TEST_F(SpectrumPollFadeTest, ShortRestsNeverBlinkALongOneHoldsThenFadesOut)
{
    const int holdMs = int(DefaultHideDelay.count());
    for (int bar = 0; bar < 8; ++bar) {
        play(600, true);
        play(400, false);
    }
    EXPECT_EQ(overlay.shows, 1);
    EXPECT_EQ(overlay.hides, 0) << "rests of 0.4 s keep the overlay";
    EXPECT_EQ(overlay.fade, 1) << "and never start its fade";

    // The music ends: the bars fall through the hold, then the overlay fades.
    play(600, true);
    const int advancesBefore = overlay.advances;
    overlay.fades.clear();
    const milliseconds stopped = now + milliseconds(25);
    const std::vector<PollOutcome> rest = play(holdMs + 400, false);
    const auto hidden = std::find(rest.begin(), rest.end(), PollOutcome::Silent);
    ASSERT_NE(hidden, rest.end());
    const int hiddenAfter = int(hidden - rest.begin()) * 25;
    EXPECT_GE(hiddenAfter, holdMs + int(FadeTime.count()));
    EXPECT_LE(hiddenAfter, holdMs + int(FadeTime.count()) + 25);
    EXPECT_EQ(rest.front(), PollOutcome::Changed);
    EXPECT_TRUE(std::all_of(rest.begin() + 1, hidden,
                            [](PollOutcome o) { return o == PollOutcome::Holding; }));
    EXPECT_EQ(overlay.hides, 1);
    EXPECT_GE(overlay.advances - advancesBefore, holdMs / 25) << "the bars fall meanwhile";

    // The fade: a few constant steps down, none during the hold.
    ASSERT_GE(overlay.fades.size(), 3u);
    EXPECT_TRUE(std::is_sorted(overlay.fades.rbegin(), overlay.fades.rend()));
    EXPECT_LT(overlay.fades.front(), 1.0f);
    EXPECT_LE(overlay.fades.back(), 0.25f);
    EXPECT_GT(now - stopped, milliseconds(holdMs));
    EXPECT_TRUE(std::all_of(hidden + 1, rest.end(),
                            [](PollOutcome o) { return o == PollOutcome::Silent; }));
}

TEST_F(SpectrumPollFadeTest, SoundFadesInFromHiddenAndFromAFadeUnderWay)
{
    // From hidden: faded before it maps, then up to full within the fade time.
    play(100, true);
    EXPECT_EQ(overlay.fadeWhenShown, FadeInFirstLevel);
    play(int(FadeTime.count()), true);
    EXPECT_EQ(overlay.fade, 1);
    EXPECT_TRUE(std::is_sorted(overlay.fades.begin(), overlay.fades.end()));

    // Back half way through the fade out: up again from there, no blink.
    play(int(DefaultHideDelay.count()) + 100, false);
    const float reached = overlay.fade;
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    overlay.fades.clear();
    play(int(FadeTime.count()) + 25, true);
    EXPECT_EQ(overlay.hides, 0);
    EXPECT_EQ(overlay.shows, 1);
    EXPECT_GT(overlay.fades.front(), reached - 0.01f);
    EXPECT_EQ(overlay.fade, 1);
    EXPECT_TRUE(std::is_sorted(overlay.fades.begin(), overlay.fades.end()));
}

// Shown at start before any sound, the overlay has no bars to let fall.
TEST_F(SpectrumPollFadeTest, SilenceBeforeAnySoundHidesAtOnce)
{
    overlay.visible = true;
    EXPECT_EQ(play(25, false).front(), PollOutcome::Silent);
    EXPECT_FALSE(overlay.visible);
    EXPECT_TRUE(overlay.fades.empty());
}

TEST_F(SpectrumPollFadeTest, AStalledCaptureHoldsAtLeastTheRepeatTime)
{
    struct Case {
        int hideDelayMs;
        int hiddenAfterMs; // since the last new frame
    };
    const int fadeMs = int(FadeTime.count());
    const Case cases[] = {{100, HoldMs + fadeMs}, {3000, 3000 + fadeMs}};
    for (const Case &c : cases) {
        SpectrumPoll poll;
        FakeOverlay overlay;
        poll.setHideDelay(milliseconds(c.hideDelayMs));
        capture.queueFrame(Frame(float(c.hideDelayMs)));
        ASSERT_EQ(poll.tick(capture, overlay, milliseconds(0)), PollOutcome::Changed);
        int at = 0;
        while (poll.tick(capture, overlay, milliseconds(at += 25)) != PollOutcome::Silent)
            ASSERT_TRUE(overlay.visible);
        EXPECT_GE(at, c.hiddenAfterMs) << c.hideDelayMs;
        EXPECT_LE(at, c.hiddenAfterMs + 25) << c.hideDelayMs;
    }
}

TEST(SpectrumIntervalTest, AnimationSpeedPicksTheInterval)
{
    const std::pair<int, int> table[]
        = {{0, 50}, {1, 75}, {2, 35}, {3, 25}, {4, 16}, {7, 50}, {-1, 50}};
    for (const auto &[speed, interval] : table)
        EXPECT_EQ(intervalForAnimationSpeed(speed), interval) << speed;
}

} // namespace
