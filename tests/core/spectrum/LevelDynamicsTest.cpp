// SPDX-License-Identifier: GPL-3.0-or-later
// What happens to the lengths around the level formula: the gain before it
// (fixed or automatic) and the smoothed rise and gravity fall after it, all
// by elapsed time on a clock the test drives.
#include "core/scene/Scene.h"
#include "core/scene/SpectrumItem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Frame = std::array<float, 1024>;

// Music-like: every bin lit, falling with frequency as recordings do, with
// full-scale amplitude 1 at 0 dB.
Frame music(double db)
{
    Frame frame{};
    const double amplitude = std::pow(10.0, db / 20);
    for (size_t k = 1; k < frame.size(); ++k)
        frame[k] = float(amplitude * 0.3 / std::sqrt(double(k)));
    return frame;
}

// A sine as the capture's FFT shows it: its bin and half on either side.
Frame tone(double bin, double db)
{
    Frame frame{};
    const double amplitude = std::pow(10.0, db / 20);
    const auto centre = size_t(bin);
    frame[centre] = float(amplitude);
    frame[centre - 1] = frame[centre + 1] = float(amplitude / 2);
    return frame;
}

// A widget on a clock that the test moves, fed like the poll feeds it: a
// frame when it changed, an advance when it repeated.
struct Rig {
    explicit Rig(int height = 200, int items = 20)
    {
        spect.setSize(400, float(height));
        spect.setItemCount(items);
        spect.setClock([this] { return now; });
    }
    void feed(const Frame &frame)
    {
        if (frame != last) {
            spect.updateLevels(frame);
            last = frame;
        } else {
            spect.advanceLevels();
        }
    }
    // Feeds frameAt(t) every tick until `until`; check runs after each tick.
    void run(std::chrono::nanoseconds tick, std::chrono::nanoseconds until,
             const std::function<Frame(std::chrono::nanoseconds)> &frameAt,
             const std::function<void()> &check = {})
    {
        while (now + tick <= until) {
            now += tick;
            feed(frameAt(now));
            if (check)
                check();
        }
    }
    int loudest() const
    {
        const auto levels = spect.itemLevels();
        return *std::max_element(levels.begin(), levels.end());
    }
    int full() const { return int(std::lround(spect.maxItemLength())); }

    SpectrumItem spect;
    std::chrono::nanoseconds now{};
    Frame last{};
};

std::function<Frame(std::chrono::nanoseconds)> steady(const Frame &frame)
{
    return [frame](std::chrono::nanoseconds) { return frame; };
}

// As captured sound is: a new frame every tick. Bin 0, which no item reads,
// carries the time.
Frame live(Frame frame, std::chrono::nanoseconds t)
{
    frame[0] = float(std::chrono::duration<double>(t).count());
    return frame;
}

std::function<Frame(std::chrono::nanoseconds)> playing(const Frame &frame)
{
    return [frame](std::chrono::nanoseconds t) { return live(frame, t); };
}

TEST(SensitivityGain, ActsAsTheMagnitudesScaledAndStaysInItsRange)
{
    struct Case {
        int asked;
        int used; // dB
    };
    const Case cases[] = {{-12, -12}, {-6, -6}, {6, 6}, {20, 20}, {36, 36}, {-40, -12}, {99, 36}};
    const Frame quiet = music(-50);
    for (const Case &c : cases) {
        Rig gained(1000);
        gained.spect.setSensitivity(c.asked, false);
        gained.spect.updateLevels(quiet);
        EXPECT_DOUBLE_EQ(gained.spect.gainDb(), c.used) << c.asked;

        Frame scaled = quiet;
        for (float &v : scaled)
            v = float(v * std::pow(10.0, c.used / 20.0));
        Rig plain(1000);
        plain.spect.updateLevels(scaled);
        for (size_t i = 0; i < 20; ++i)
            EXPECT_NEAR(gained.spect.itemLevels()[i], plain.spect.itemLevels()[i], 1)
                << c.asked << " dB, item " << i;
    }
}

TEST(AutomaticSensitivity, FallsFastOnLoudRisesSlowlyOnQuietAndFallsAgain)
{
    Rig rig;
    rig.spect.setSensitivity(0, true);
    const int full = 200;

    // Loud enough to clip every bar without gain: within a quarter second the
    // loudest bar is back under full length.
    rig.run(25ms, 250ms, playing(music(0)));
    EXPECT_LT(rig.spect.gainDb(), 0);
    EXPECT_LT(rig.loudest(), full);
    rig.run(25ms, 2s, playing(music(0)));
    EXPECT_NEAR(rig.loudest(), AutoGain::Target * full, 0.05 * full);

    // 36 dB quieter: nothing moves up during the hold, then the bars climb
    // back without ever overshooting.
    const double settled = rig.spect.gainDb();
    rig.run(25ms, 2s + 1400ms, playing(music(-36)));
    EXPECT_DOUBLE_EQ(rig.spect.gainDb(), settled);
    EXPECT_LT(rig.loudest(), full / 5) << "at first the quiet part is quiet";
    rig.run(25ms, 12s, playing(music(-36)), [&] { EXPECT_LT(rig.loudest(), full); });
    EXPECT_GT(rig.loudest(), 0.7 * full);
    EXPECT_NEAR(rig.spect.gainDb(), settled + 36, 1.5);

    // Loud again: clipped for a few frames only.
    int clipped = 0;
    rig.run(25ms, 14s, playing(music(0)), [&] { clipped += rig.loudest() >= full; });
    EXPECT_LE(clipped, 5);
    EXPECT_NEAR(rig.spect.gainDb(), settled, 1.5);
}

TEST(AutomaticSensitivity, HoldsThroughSilenceAndGapsBetweenTracks)
{
    Rig rig;
    rig.spect.setSensitivity(0, true);
    rig.run(25ms, 10s, playing(music(-30)));
    const double settled = rig.spect.gainDb();
    ASSERT_GT(settled, 10);

    // Digital silence while the overlay still shows, then nothing at all
    // while it is hidden, then noise far below any music.
    rig.run(25ms, 20s, playing(Frame{}));
    EXPECT_DOUBLE_EQ(rig.spect.gainDb(), settled);
    rig.now += 30s;
    rig.run(25ms, 60s, playing(music(-110)));
    EXPECT_DOUBLE_EQ(rig.spect.gainDb(), settled);

    // The next track at the same level starts where the last one ended.
    rig.run(25ms, 60s + 100ms, playing(music(-30)));
    EXPECT_NEAR(rig.spect.gainDb(), settled, 0.5);
}

TEST(AutomaticSensitivity, ASweptToneStaysInRangeWithoutPumping)
{
    Rig rig;
    rig.spect.setSensitivity(0, true);
    const auto sweep = [](std::chrono::nanoseconds t) {
        // Bins 2 to 900 and back, every 8 s, log-spaced like the items.
        const double phase = std::fmod(std::chrono::duration<double>(t).count() / 8, 1.0);
        const double along = phase < 0.5 ? phase * 2 : 2 - phase * 2;
        return live(tone(2 * std::pow(450.0, along), -30), t);
    };
    rig.run(25ms, 10s, sweep);
    const int full = 200;
    double low = rig.spect.gainDb(), high = low;
    rig.run(25ms, 34s, sweep, [&] {
        EXPECT_GE(rig.loudest(), 0.4 * full);
        EXPECT_LT(rig.loudest(), full);
        low = std::min(low, rig.spect.gainDb());
        high = std::max(high, rig.spect.gainDb());
    });
    // Items differ in width, so a tone needs up to about 8 dB more in the wide ones.
    EXPECT_LT(high - low, 10);
}

TEST(AutomaticSensitivity, PollSpeedDoesNotChangeTheGain)
{
    // Steps between the common sampling points, so both speeds have caught
    // them by the next one.
    const auto steps = [](std::chrono::nanoseconds t) {
        return live(t < 2100ms ? music(0) : t < 8100ms ? music(-40) : music(-10), t);
    };
    Rig slow, fast;
    slow.spect.setSensitivity(6, true);
    fast.spect.setSensitivity(6, true);
    for (auto until = 400ms; until <= 12s; until += 400ms) {
        slow.run(25ms, until, steps);
        fast.run(16ms, until, steps);
        EXPECT_NEAR(slow.spect.gainDb(), fast.spect.gainDb(), 0.75) << until.count() << " ms";
    }
}

TEST(LevelMotion, SmoothingAndGravityTraceTheSameCurveAt16And25MsTicks)
{
    struct Case {
        int smoothing;
        int gravity;
    };
    const Case cases[] = {{50, 0}, {0, 50}, {100, 100}, {20, 80}};
    // Item 1 jumps to full length for 1.2 s, then back to 1, at times both
    // tick speeds meet.
    const auto pulse = [](std::chrono::nanoseconds t) {
        return t >= 400ms && t < 1600ms ? tone(1.5, 0) : Frame{};
    };
    for (const Case &c : cases) {
        Rig slow(400), fast(400);
        for (Rig *rig : {&slow, &fast}) {
            rig->spect.setSmoothing(c.smoothing);
            rig->spect.setGravity(c.gravity);
        }
        int previous = 0;
        bool risingGradually = false, fallingGradually = false;
        for (auto until = 400ms; until <= 3600ms; until += 400ms) {
            slow.run(25ms, until, pulse, [&] {
                const int level = slow.spect.itemLevels()[1];
                const int target = slow.spect.targetLevels()[1];
                risingGradually |= level > previous && level < target;
                fallingGradually |= level < previous && level > target;
                previous = level;
            });
            fast.run(16ms, until, pulse);
            EXPECT_NEAR(slow.spect.itemLevels()[1], fast.spect.itemLevels()[1], 1)
                << c.smoothing << "/" << c.gravity << " at " << until.count() << " ms";
        }
        EXPECT_EQ(risingGradually, c.smoothing > 0) << c.smoothing << "/" << c.gravity;
        EXPECT_EQ(fallingGradually, c.gravity > 0) << c.smoothing << "/" << c.gravity;
        EXPECT_EQ(slow.spect.itemLevels()[1], 1) << "settled by the end";
    }
}

TEST(LevelMotion, GravityFallsFromFullLengthInItsTimeAndAccelerates)
{
    Rig rig(400);
    rig.spect.setGravity(100);
    rig.run(25ms, 100ms, steady(tone(1.5, 0)));
    ASSERT_EQ(rig.spect.itemLevels()[1], 400);
    std::vector<int> levels;
    rig.run(25ms, 100ms + 1600ms, steady(Frame{}),
            [&] { levels.push_back(rig.spect.itemLevels()[1]); });
    // The fall starts with the frame that asks for it (the first tick). Half
    // the fall time covers a quarter of the way; the whole time all of it.
    EXPECT_EQ(levels[0], 400);
    EXPECT_NEAR(levels[30], 300, 2);
    EXPECT_EQ(levels[60], 1);
    EXPECT_GT(levels[59], 1);
    EXPECT_GT(levels[10] - levels[20], 0);
    EXPECT_GT(levels[40] - levels[50], levels[10] - levels[20]);
}

TEST(LevelMotion, AdvancesRepaintOnlyWhileALengthMoves)
{
    Scene scene;
    scene.setBounds(QRect(0, 0, 400, 200));
    Rig rig;
    rig.spect.setParent(&scene.root());
    rig.spect.setAlign(ItemAlign::FillParent);
    const auto pending = [&] {
        const bool was = scene.redrawPending();
        QCoreApplication::sendPostedEvents();
        return was;
    };
    pending();

    // Without smoothing or gravity a repeated frame changes nothing.
    rig.run(16ms, 100ms, steady(tone(1.5, 0)));
    pending();
    rig.spect.advanceLevels();
    EXPECT_FALSE(pending());

    rig.spect.setGravity(30);
    rig.run(16ms, 116ms, steady(Frame{})); // the drop itself repaints
    pending();
    int repaints = 0;
    rig.run(16ms, 2s, steady(Frame{}), [&] { repaints += pending(); });
    EXPECT_GT(repaints, 10);
    EXPECT_EQ(rig.spect.itemLevels()[1], 1);
    rig.run(16ms, 3s, steady(Frame{}), [&] { EXPECT_FALSE(pending()); });
    rig.spect.setParent(nullptr);
}

} // namespace
