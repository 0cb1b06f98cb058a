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

} // namespace

PollOutcome SpectrumPoll::tick(LoopbackCapture &capture, SpectrumOverlay &overlay)
{
    // A failing fetch is ignored: the zeroed (or partly written) frame is
    // compared as it is.
    try {
        if (!capture.isStarted())
            return PollOutcome::NotStarted;
        CurrentBins.fill(0);
        CaptureLock locked(capture);
        capture.fetchFft(CurrentBins.data());
    } catch (...) {
        qCWarning(lcCapture) << "fetching the spectrum failed; the frame is compared as it is";
    }

    // Bytes, not floats: -0 differs from 0 and a repeated NaN repeats.
    if (std::memcmp(CurrentBins.data(), PreviousBins.data(), sizeof CurrentBins) != 0) {
        PreviousBins = CurrentBins;
        try {
            if (overlay.overlayExists()) {
                if (!overlay.isVisible())
                    overlay.setVisible(true);
                overlay.updateLevels(CurrentBins.data(), FftBinCount - 1);
            }
        } catch (...) {
            qCWarning(lcSpectrum) << "showing a changed frame failed";
        }
        return PollOutcome::Changed;
    }
    try {
        if (overlay.overlayExists() && overlay.isVisible())
            overlay.setVisible(false);
    } catch (...) {
        qCWarning(lcSpectrum) << "hiding the overlay on a repeated frame failed";
    }
    return PollOutcome::Repeated;
}

int IntervalForSensitivity(int sensitivity)
{
    switch (sensitivity) {
    case 1:
        return 75; // "Low"
    case 2:
        return 35; // "High"
    case 3:
        return 25; // "Very High"
    default:
        return 50; // "Normal", and anything unknown
    }
}
