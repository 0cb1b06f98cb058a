// SPDX-License-Identifier: GPL-3.0-or-later
// What the spectrum road costs per timer tick: the FFT of a new frame, and
// the tick that finds the frame unchanged (a silent system, most ticks).
// "allocs" counts heap allocations per iteration; all three must read 0.
#include "core/capture/CapturedSpectrum.h"
#include "core/capture/SpectrumPoll.h"
#include "platform/test/TestLoopbackCapture.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace {

// 15 ms of a stereo 48 kHz tone: what one read callback delivers.
std::vector<float> stereoChunk()
{
    std::vector<float> chunk(720 * 2);
    for (std::size_t n = 0; n < 720; ++n)
        chunk[2 * n] = chunk[2 * n + 1]
            = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * n / 48000));
    return chunk;
}

struct QuietOverlay : SpectrumOverlay {
    bool overlayExists() const override { return true; }
    bool isVisible() const override { return false; }
    void setVisible(bool) override { }
    void updateLevels(const float *values, int) override { benchmark::DoNotOptimize(values); }
    void advanceLevels() override { }
    void setFadeLevel(float) override { }
};

void BM_FetchNewFrame(benchmark::State &state)
{
    CapturedSpectrum spectrum;
    const std::vector<float> chunk = stereoChunk();
    FftFrame bins{};
    AllocationCount allocations(state);
    for (auto _ : state) {
        spectrum.push(chunk.data(), 720, 2);
        spectrum.fetch(bins.data());
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_FetchNewFrame);

void BM_FetchUnchangedFrame(benchmark::State &state)
{
    CapturedSpectrum spectrum;
    const std::vector<float> chunk = stereoChunk();
    spectrum.push(chunk.data(), 720, 2);
    FftFrame bins{};
    spectrum.fetch(bins.data());
    AllocationCount allocations(state);
    for (auto _ : state) {
        spectrum.fetch(bins.data());
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_FetchUnchangedFrame);

void BM_PollTickUnchangedFrame(benchmark::State &state)
{
    TestLoopbackCapture capture;
    capture.initDevice();
    capture.openLoopback();
    FftFrame frame{};
    frame.fill(0.25f);
    capture.queueFrame(frame);
    QuietOverlay overlay;
    SpectrumPoll poll;
    const std::chrono::milliseconds now{1000};
    poll.tick(capture, overlay, now);
    AllocationCount allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(poll.tick(capture, overlay, now));
}
BENCHMARK(BM_PollTickUnchangedFrame);

} // namespace

BENCHMARK_MAIN();
