// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/CapturedSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Interleaved frames of a sine at the centre of FFT bin `bin`.
std::vector<float> binSine(int bin, double amplitude, int frames, int channels = 1,
                           double phase = 0.3)
{
    std::vector<float> samples(std::size_t(frames) * std::size_t(channels));
    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            samples[std::size_t(n * channels + c)]
                = float(amplitude * std::sin(2 * std::numbers::pi * bin * n / FftSize + phase));
    return samples;
}

int peakBin(const FftFrame &bins)
{
    return int(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

bool sameBytes(const FftFrame &a, const FftFrame &b)
{
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

TEST(SpectrumFftTest, SineAtABinCentreReadsItsAmplitude)
{
    struct Case {
        int bin;
        double amplitude;
    };
    SpectrumFft fft;
    for (const Case c :
         {Case{1, 1.0}, Case{43, 0.5}, Case{100, 1.0}, Case{512, 0.25}, Case{1023, 1.0}}) {
        const std::vector<float> sine = binSine(c.bin, c.amplitude, FftSize);
        FftFrame bins{};
        fft.magnitudes(sine.data(), bins.data());
        EXPECT_EQ(peakBin(bins), c.bin) << c.bin;
        EXPECT_NEAR(bins[c.bin], c.amplitude, c.amplitude * 1e-3) << c.bin;
        // A Hann window leaks into the two neighbours only.
        for (int k : {c.bin - 2, c.bin + 2}) {
            if (k >= 0 && k < FftBinCount) {
                EXPECT_LT(bins[k], 1e-3) << c.bin << " leaks into " << k;
            }
        }
    }
}

TEST(CapturedSpectrumTest, ChannelsAreAveragedToMono)
{
    struct Case {
        int channels;
        std::vector<double> gains; // per channel, of a sine of amplitude 1
        double expected;
    };
    const Case cases[] = {
        {1, {0.7}, 0.7},
        {2, {1, 1}, 1.0},
        {2, {1, 0}, 0.5},
        {2, {1, -1}, 0.0},
        {6, {1, 1, 1, 1, 1, 1}, 1.0},
    };
    for (const Case &c : cases) {
        std::vector<float> frames = binSine(64, 1.0, FftSize, c.channels);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] *= float(c.gains[i % std::size_t(c.channels)]);
        CapturedSpectrum spectrum;
        spectrum.push(frames.data(), FftSize, c.channels);
        FftFrame bins{};
        spectrum.fetch(bins.data());
        EXPECT_NEAR(bins[64], c.expected, 2e-3) << c.channels << " channels";
    }
}

TEST(CapturedSpectrumTest, NothingNewGivesThePreviousFrameAgain)
{
    CapturedSpectrum spectrum;
    FftFrame first{};
    first.fill(-1);
    spectrum.fetch(first.data());
    EXPECT_TRUE(sameBytes(first, FftFrame{})) << "nothing captured yet reads as silence";

    const std::vector<float> sine = binSine(200, 0.8, 3000, 2);
    spectrum.push(sine.data(), 3000, 2);
    EXPECT_FALSE(spectrum.push(nullptr, 10, 2)); // bad input changes nothing
    EXPECT_FALSE(spectrum.push(sine.data(), 10, 0));
    FftFrame a{}, b{};
    spectrum.fetch(a.data());
    spectrum.fetch(b.data());
    EXPECT_EQ(peakBin(a), 200);
    EXPECT_TRUE(sameBytes(a, b));

    const float one[2] = {0.0f, 0.0f};
    spectrum.push(one, 1, 2); // a single new frame is a new frame
    spectrum.fetch(b.data());
    EXPECT_FALSE(sameBytes(a, b));

    spectrum.reset();
    spectrum.fetch(b.data());
    EXPECT_TRUE(sameBytes(b, FftFrame{}));
}

// The FFT always sees the newest FftSize samples in order, zeros before the
// first ones, whatever the chunk sizes and however often the ring wrapped.
TEST(CapturedSpectrumTest, SoundUntilTheWindowsOldestSampleStillCounts)
{
    // A click, then zeros: transformed while it is in the window (the second
    // oldest sample is the oldest the Hann window lets through), zeros after.
    CapturedSpectrum spectrum;
    const float click = 1.0f;
    const std::vector<float> zeros(FftSize, 0.0f);
    // Each push tells whether it brought sound: what wakes a sleeping poll.
    EXPECT_TRUE(spectrum.push(&click, 1, 1));
    EXPECT_FALSE(spectrum.push(zeros.data(), FftSize - 2, 1));
    FftFrame bins{};
    spectrum.fetch(bins.data());
    EXPECT_GT(bins[1], 0.0f);
    spectrum.push(zeros.data(), 2, 1);
    spectrum.fetch(bins.data());
    EXPECT_TRUE(std::all_of(bins.begin(), bins.end(), [](float v) { return v == 0; }));
}

TEST(CapturedSpectrumTest, TransformsTheNewestSamplesAcrossTheRingsWrap)
{
    const std::size_t totals[] = {100, FftSize, FftSize + 1, CapturedSpectrum::RingSize,
                                  3 * CapturedSpectrum::RingSize + 777};
    for (std::size_t total : totals) {
        std::vector<float> sequence(FftSize, 0.0f); // the zeros a fresh ring reads as
        CapturedSpectrum spectrum;
        std::uint32_t noise = 12345;
        for (std::size_t pushed = 0; pushed < total;) {
            std::vector<float> chunk(std::min<std::size_t>(777, total - pushed));
            for (float &s : chunk) {
                noise = noise * 1664525u + 1013904223u;
                s = float(noise >> 8) / float(1u << 24) - 0.5f;
            }
            spectrum.push(chunk.data(), chunk.size(), 1);
            sequence.insert(sequence.end(), chunk.begin(), chunk.end());
            pushed += chunk.size();
        }
        FftFrame fetched{}, expected{};
        spectrum.fetch(fetched.data());
        SpectrumFft fft;
        fft.magnitudes(sequence.data() + sequence.size() - FftSize, expected.data());
        EXPECT_TRUE(sameBytes(fetched, expected)) << total << " samples";
    }
}

} // namespace

// A sound server hands over 15 ms chunks; 720 frames at 48 kHz are exactly
// 15 periods of 1 kHz, so the newest 2048 samples repeat bit for bit at every
// chunk. Paced by the clock, ticks 50 ms apart still see moving audio, and
// once nothing new arrives the frame repeats.
TEST(CapturedSpectrumTest, ChunkedPeriodicToneKeepsChangingWhileItPlays)
{
    constexpr int Rate = 48000, Chunk = 720;
    std::vector<float> chunk(Chunk);
    for (int n = 0; n < Chunk; ++n)
        chunk[std::size_t(n)] = float(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * n / Rate));
    const auto ms = [](double v) { return qint64(v * 1e6); };

    for (const bool paced : {false, true}) {
        CapturedSpectrum spectrum;
        if (paced)
            spectrum.setSampleRate(Rate);
        FftFrame previous{}, current{};
        int repeats = 0;
        double t = 0;
        for (int tick = 1; tick <= 10; ++tick) {
            for (; t < tick * 50.0; t += 15.0)
                spectrum.push(chunk.data(), Chunk, 1, ms(t));
            spectrum.fetch(current.data(), ms(tick * 50.0 + 0.37 * tick));
            if (tick > 3 && sameBytes(previous, current))
                ++repeats;
            previous = current;
        }
        if (paced) {
            EXPECT_EQ(repeats, 0);
            EXPECT_EQ(peakBin(current), 43); // 1 kHz at 48 kHz
        } else {
            EXPECT_GT(repeats, 0) << "the fixture no longer shows the chunk alignment";
        }
        // Silence of the server: the window catches up, then stands still.
        FftFrame later{}, latest{};
        spectrum.fetch(later.data(), ms(t + 20));
        spectrum.fetch(latest.data(), ms(t + 40));
        EXPECT_TRUE(sameBytes(later, latest));
    }
}
