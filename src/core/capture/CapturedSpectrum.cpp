// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/CapturedSpectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

// Turns pushed audio into spectrum frames. A push mixes interleaved frames to mono in a ring and
// notes its time and size; a fetch picks a window of the newest samples by the clock, transforms
// it and keeps the result for repeated fetches. Positions count samples since the last reset and
// are reduced modulo the ring size only for access. The overloads without a time use the steady
// clock.
struct SpectrumFft::Plan {
    kiss_fftr_cfg cfg = nullptr;
    std::array<float, FftSize> window{};
    std::array<float, FftSize> input{};
    std::array<kiss_fft_cpx, FftBinCount + 1> output{};
    float scale = 0;
};

SpectrumFft::SpectrumFft() : m_plan(std::make_unique<Plan>())
{
    m_plan->cfg = kiss_fftr_alloc(FftSize, 0, nullptr, nullptr);
    // Periodic Hann: no two equal end points, so the sum is exactly N/2.
    double sum = 0;
    for (int n = 0; n < FftSize; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / FftSize);
        m_plan->window[n] = float(w);
        sum += w;
    }
    m_plan->scale = float(2.0 / sum);
}

SpectrumFft::~SpectrumFft()
{
    kiss_fftr_free(m_plan->cfg);
}

void SpectrumFft::magnitudes(const float *samples, float *bins)
{
    Plan &p = *m_plan;
    if (!p.cfg) { // the plan's one allocation failed: nothing to transform with
        std::memset(bins, 0, FftBinCount * sizeof(float));
        return;
    }
    for (int n = 0; n < FftSize; ++n)
        p.input[n] = samples[n] * p.window[n];
    kiss_fftr(p.cfg, p.input.data(), p.output.data());
    // The output array has one entry more than the caller's bins; that last one is left out.
    for (int k = 0; k < FftBinCount; ++k) {
        const float re = p.output[k].r;
        const float im = p.output[k].i;
        bins[k] = std::sqrt(re * re + im * im) * p.scale;
    }
}

namespace {
qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

bool CapturedSpectrum::push(const float *interleaved, std::size_t frames, int channels)
{
    return push(interleaved, frames, channels, steadyNowNs());
}

void CapturedSpectrum::fetch(float *bins)
{
    fetch(bins, steadyNowNs());
}

bool CapturedSpectrum::push(const float *interleaved, std::size_t frames, int channels,
                            qint64 nowNs)
{
    if (channels <= 0 || !interleaved || frames == 0)
        return false;
    const quint64 soundEndBefore = m_soundEnd;
    m_lastChunk = frames;
    m_lastPushNs = nowNs;
    const float share = 1.0f / float(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        const float *frame = interleaved + f * std::size_t(channels);
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += frame[c];
        const float mono = sum * share;
        m_ring[m_written % RingSize] = mono;
        ++m_written;
        // Tests the mix, not the channels: a stereo frame of 0.5 and -0.5 averages to 0 and counts
        // as silence.
        if (mono != 0)
            m_soundEnd = m_written;
    }
    return m_soundEnd != soundEndBefore;
}

// Slides the window through the newest chunk as time passes, so large chunks do not make the
// spectrum jump. At a rate of 48000 with a chunk of 4800, 25 ms after the push 1200 samples have
// elapsed, so the window ends 3600 before the newest sample.
quint64 CapturedSpectrum::windowEnd(qint64 nowNs) const
{
    if (m_rate <= 0 || m_lastChunk == 0)
        return m_written;
    const double elapsed = double(std::max<qint64>(0, nowNs - m_lastPushNs)) * m_rate / 1e9;
    if (elapsed >= double(m_lastChunk))
        return m_written;
    // Never before the previous chunk's end, so the window only moves
    // forward, and never so far back that the ring no longer holds it.
    const quint64 lag = std::min<quint64>(m_lastChunk - quint64(elapsed), RingSize - FftSize);
    return m_written - lag;
}

void CapturedSpectrum::fetch(float *bins, qint64 nowNs)
{
    // The lag depends on the latest chunk's size, so a larger chunk could move the end back; the
    // maximum prevents that.
    const quint64 end = std::max(windowEnd(nowNs), m_fetchedAt);
    if (end != m_fetchedAt) {
        // The last non-zero sample lies before the window, so its spectrum is zero and the
        // transform can be skipped.
        if (m_soundEnd + FftSize <= end) {
            m_last.fill(0);
        } else {
            copyEndingAt(end, m_newest.data());
            m_fft.magnitudes(m_newest.data(), m_last.data());
        }
        m_fetchedAt = end;
    }
    std::memcpy(bins, m_last.data(), sizeof m_last);
}

void CapturedSpectrum::reset()
{
    // Needed as well as the counters: a window reaching back before the first sample reads these
    // cells as silence.
    m_ring.fill(0);
    m_last.fill(0);
    m_written = 0;
    m_fetchedAt = 0;
    m_soundEnd = 0;
    m_lastChunk = 0;
}

void CapturedSpectrum::copyEndingAt(quint64 end, float *target) const
{
    // Before FftSize samples arrived the ring's zeros fill the front.
    const std::size_t start = std::size_t((end + RingSize - FftSize) % RingSize);
    // The window may wrap. With end at FftSize / 2, the first copy takes the ring's last FftSize /
    // 2 cells and the second continues from index 0.
    const std::size_t firstPart = std::min<std::size_t>(FftSize, RingSize - start);
    std::memcpy(target, m_ring.data() + start, firstPart * sizeof(float));
    std::memcpy(target + firstPart, m_ring.data(), (FftSize - firstPart) * sizeof(float));
}
