#pragma once
// The newest captured samples, mixed to mono, and the FFT frame made from
// them. Backends push what their capture thread receives and fetch under
// their own lock; nothing here allocates after construction.
#include "capture/LoopbackCapture.h"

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

    // Interleaved frames of `channels` floats each, averaged to mono.
    void push(const float *interleaved, std::size_t frames, int channels);
    // The last frame again when nothing was pushed since the previous fetch.
    void fetch(float *bins);
    // Forgets every sample and the last frame.
    void reset();

    quint64 pushedFrames() const { return m_written; }

private:
    void copyNewest(float *target) const;

    std::array<float, RingSize> m_ring{};
    std::array<float, FftSize> m_newest{};
    FftFrame m_last{};
    quint64 m_written = 0;
    quint64 m_fetchedAt = 0;
    SpectrumFft m_fft;
};
