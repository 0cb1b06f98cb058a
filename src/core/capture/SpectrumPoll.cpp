// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/SpectrumPoll.h"

#include "foundation/Logging.h"

#include <algorithm>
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

    const bool silence = isSilence(currentBins);
    // Bytes, not floats: -0 differs from 0 and a repeated NaN repeats.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    if (std::memcmp(currentBins.data(), previousBins.data(), sizeof currentBins) != 0) {
        previousBins = currentBins;
        m_lastChange = now;
        if (!silence)
            m_quietSince.reset();
        else if (!m_quietSince)
            m_quietSince = now;
        if (overlay.overlayExists()) {
            // The first silence still shows: the bars start falling to it.
            if (!silence)
                showSound(overlay, now);
            if (overlay.isVisible())
                overlay.updateLevels(currentBins.data(), FftBinCount - 1);
        }
        return PollOutcome::Changed;
    }
    // A repeat between two chunks of a sound that goes on must not blink the overlay.
    if (!silence && m_lastChange && now - *m_lastChange <= RepeatHoldTime) {
        if (overlay.overlayExists() && overlay.isVisible()) {
            applyFade(overlay, fadeInLevel(now));
            overlay.advanceLevels();
        }
        return PollOutcome::Repeated;
    }
    if (!m_quietSince)
        m_quietSince = silence || !m_lastChange ? now : *m_lastChange;
    return holdOrHide(overlay, now, silence);
}

void SpectrumPoll::setHideDelay(std::chrono::milliseconds delay)
{
    m_hideDelay = std::max(delay, std::chrono::milliseconds(0));
}

std::chrono::milliseconds SpectrumPoll::fadeTime() const
{
    return m_hideDelay.count() > 0 ? FadeTime : std::chrono::milliseconds(0);
}

float SpectrumPoll::fadeInLevel(std::chrono::milliseconds now)
{
    if (!m_fadeInSince || fadeTime().count() <= 0)
        return 1;
    const float level
        = m_fadeInFrom + float((now - *m_fadeInSince).count()) / float(fadeTime().count());
    if (level < 1)
        return level;
    m_fadeInSince.reset();
    return 1;
}

void SpectrumPoll::showSound(SpectrumOverlay &overlay, std::chrono::milliseconds now)
{
    m_soundShown = true;
    if (!overlay.isVisible()) {
        m_fadeInSince = now;
        m_fadeInFrom = FadeInFirstLevel;
        // Faded before it maps, so its first frame is not a flash.
        applyFade(overlay, fadeInLevel(now));
        overlay.setVisible(true);
        return;
    }
    if (m_fadeLevel < 1 && !m_fadeInSince) {
        // Back during the fade out: up again from where it got to.
        m_fadeInSince = now;
        m_fadeInFrom = m_fadeLevel;
    }
    applyFade(overlay, fadeInLevel(now));
}

PollOutcome SpectrumPoll::holdOrHide(SpectrumOverlay &overlay, std::chrono::milliseconds now,
                                     bool silence)
{
    if (!overlay.overlayExists() || !overlay.isVisible())
        return PollOutcome::Silent;
    // A stall already held the last frame for RepeatHoldTime. An overlay that
    // never showed sound (shown at start) has no bars to let fall.
    const auto none = std::chrono::milliseconds(0);
    const auto hold = !m_soundShown ? none
        : silence                   ? m_hideDelay
                                    : std::max(m_hideDelay, RepeatHoldTime);
    const auto fade = m_soundShown ? fadeTime() : none;
    const auto quietFor = now - *m_quietSince;
    if (quietFor < hold + fade) {
        float level = fadeInLevel(now);
        if (quietFor > hold)
            level = std::min(level, 1 - float((quietFor - hold).count()) / float(fade.count()));
        applyFade(overlay, level);
        overlay.advanceLevels(); // the bars fall meanwhile
        return PollOutcome::Holding;
    }
    if (silence)
        qCDebug(lcSpectrum) << "hiding the overlay: silence for" << quietFor.count() << "ms";
    else
        qCDebug(lcSpectrum) << "hiding the overlay: no new sound for" << quietFor.count() << "ms";
    overlay.setVisible(false);
    m_fadeInSince.reset();
    m_soundShown = false;
    return PollOutcome::Silent;
}

void SpectrumPoll::applyFade(SpectrumOverlay &overlay, float level)
{
    if (level == m_fadeLevel)
        return;
    m_fadeLevel = level;
    overlay.setFadeLevel(level);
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
