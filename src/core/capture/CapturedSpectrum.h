// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The newest captured samples, mixed to mono, and the FFT frame made from
// them. Backends push what their capture thread receives and fetch under
// their own lock; nothing here allocates after construction.
#include "core/capture/LoopbackCapture.h"

#include <QtGlobal>

#include <cstddef>
#include <memory>

// Hann window and real FFT over FftSize samples; bin k reads
// abs(X[k]) * 2 / sum(window), so a full-scale sine at a bin centre gives 1.0.
class SpectrumFft {
public:
    SpectrumFft();
    ~SpectrumFft();
    SpectrumFft(const SpectrumFft &) = delete;
    SpectrumFft &operator=(const SpectrumFft &) = delete;

    // samples: FftSize values, oldest first; bins: FftBinCount values.
    void magnitudes(const float *samples, float *bins);

private:
    struct Plan;
    std::unique_ptr<Plan> m_plan;
};

class CapturedSpectrum {
public:
    // A power of two above FftSize, so a push never overtakes a fetch's copy.
    static constexpr std::size_t RingSize = 4 * FftSize;

    // Sound servers hand over audio in chunks (15 ms or more), while a
    // capture device streams. With the rate known, the window ends where a
    // stream would be now: up to one chunk behind the newest sample, reaching
    // it once a chunk's time has passed. Without that, a periodic sound whose
    // period divides the chunk (1 kHz in 720-frame chunks at 48 kHz) gives
    // bit-identical frames at every fetch, which reads as silence.
    void setSampleRate(int rate) { m_rate = rate; }

    // Interleaved frames of `channels` floats each, averaged to mono. `nowNs`
    // is a steady-clock time; the overloads without it take the clock's.
    // True when any of the frames is not silence.
    bool push(const float *interleaved, std::size_t frames, int channels, qint64 nowNs);
    bool push(const float *interleaved, std::size_t frames, int channels);
    // The last frame again when the window has not moved since the previous
    // fetch; zeros, without an FFT, when the window holds only zeros.
    void fetch(float *bins, qint64 nowNs);
    void fetch(float *bins);
    // Forgets every sample and the last frame.
    void reset();

private:
    quint64 windowEnd(qint64 nowNs) const;
    void copyEndingAt(quint64 end, float *target) const;

    std::array<float, RingSize> m_ring{};
    std::array<float, FftSize> m_newest{};
    FftFrame m_last{};
    quint64 m_written = 0;
    quint64 m_fetchedAt = 0;
    quint64 m_lastChunk = 0; // frames of the newest push
    // Just past the newest sample that was not zero: a window ending
    // FftSize after it holds silence, whose spectrum is zero without an FFT.
    quint64 m_soundEnd = 0;
    qint64 m_lastPushNs = 0; // when it came
    int m_rate = 0;
    SpectrumFft m_fft;
};
