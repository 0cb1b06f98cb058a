// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/SpectrumPoll.h"

#include "foundation/Logging.h"

#include <cstring>

namespace {

// Unlocks even when the fetch throws, so the capture thread never stalls.
class CaptureLock {
public:
    explicit CaptureLock(LoopbackCapture &capture) : m_capture(capture) { m_capture.lock(); }
    ~CaptureLock() { m_capture.unlock(); }
    CaptureLock(const CaptureLock &) = delete;
    CaptureLock &operator=(const CaptureLock &) = delete;

private:
    LoopbackCapture &m_capture;
};

bool isSilence(const FftFrame &frame)
{
    static const FftFrame zeros{};
    // Compared as bytes, as the poll compares its frames.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return std::memcmp(frame.data(), zeros.data(), sizeof frame) == 0;
}

} // namespace

PollOutcome SpectrumPoll::tick(LoopbackCapture &capture, SpectrumOverlay &overlay,
                               std::chrono::milliseconds now)
{
    if (!capture.isStarted())
        return PollOutcome::NotStarted;
    // A failing fetch leaves the zeroed (or partly written) frame, compared as it is.
    currentBins.fill(0);
    {
        CaptureLock locked(capture);
        if (!capture.fetchFft(currentBins.data()))
            qCDebug(lcCapture) << "fetching the spectrum failed; the frame is compared as it is";
    }

    // Bytes, not floats: -0 differs from 0 and a repeated NaN repeats.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    if (std::memcmp(currentBins.data(), previousBins.data(), sizeof currentBins) != 0) {
        previousBins = currentBins;
        m_lastChange = now;
        if (overlay.overlayExists()) {
            if (!overlay.isVisible())
                overlay.setVisible(true);
            overlay.updateLevels(currentBins.data(), FftBinCount - 1);
        }
        return PollOutcome::Changed;
    }
    // A repeat between two chunks of a sound that goes on must not blink the overlay.
    const bool silence = isSilence(currentBins);
    if (!silence && m_lastChange && now - *m_lastChange <= RepeatHoldTime) {
        if (overlay.overlayExists() && overlay.isVisible())
            overlay.advanceLevels();
        return PollOutcome::Repeated;
    }
    if (overlay.overlayExists() && overlay.isVisible()) {
        if (silence)
            qCDebug(lcSpectrum) << "hiding the overlay: silence";
        else
            qCDebug(lcSpectrum) << "hiding the overlay: no new sound for"
                                << (m_lastChange ? (now - *m_lastChange).count() : -1) << "ms";
        overlay.setVisible(false);
    }
    return PollOutcome::Silent;
}

int intervalForAnimationSpeed(int speed)
{
    switch (speed) {
    case 1:
        return 75; // "Low"
    case 2:
        return 35; // "High"
    case 3:
        return 25; // "Very High"
    case 4:
        return 16; // "smooth (60 fps)"
    default:
        return 50; // "Normal", and anything unknown
    }
}
