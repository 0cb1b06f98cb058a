// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>
// The spectrum timer's tick without any window: fetch a frame, compare it
// with the last one, and show the overlay with new data or hide it once the
// sound has stopped.
#include "core/capture/LoopbackCapture.h"

#include <chrono>
#include <optional>

// How long a frame that is not silence may repeat before the overlay hides.
// The capture hands over sound in 30 ms chunks, so a faster tick often finds
// nothing new, and a sound server starved of CPU was seen to deliver nothing
// for over half a second while music played. Silence does not wait for this:
// the servers keep delivering zeros then, and a repeated frame of zeros
// hides the overlay at once.
inline constexpr std::chrono::milliseconds RepeatHoldTime{1000};
// After the hold the overlay fades out over this time, and fades in over it
// when sound returns; short rests in music then never blink it.
inline constexpr std::chrono::milliseconds FadeTime{200};
inline constexpr std::chrono::milliseconds DefaultHideDelay{1500};
// A fade in starts here, so the first frame of new sound already shows.
inline constexpr float FadeInFirstLevel = 0.25f;

// The overlay window and its spectrum widget, as the tick sees them.
class SpectrumOverlay {
    Q_DISABLE_COPY_MOVE(SpectrumOverlay)
protected:
    SpectrumOverlay() = default;

public:
    virtual ~SpectrumOverlay() = default;
    // The overlay may not have been created; then nothing else is called.
    virtual bool overlayExists() const = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    // The widget's updateLevels: values with their last index (always 1023).
    virtual void updateLevels(const float *values, int highIndex) = 0;
    // The same frame again: lengths still moving (smoothing, gravity) move on.
    virtual void advanceLevels() = 0;
    // The whole overlay's opacity for fading, 0 to 1, over the theme's own.
    virtual void setFadeLevel(float level) = 0;
};

enum class PollOutcome {
    NotStarted, // capture not running: nothing fetched, the overlay kept as it was
    Changed,    // a new frame: overlay shown, levels updated
    Repeated,   // the same frame, the next chunk still due: the overlay kept, its lengths moving on
    Holding,    // the sound stopped: the overlay kept while the bars fall, then fading out
    Silent,     // the sound stopped for longer than the hold and the fade: overlay hidden
};

class SpectrumPoll {
public:
    // now: the tick's time on a monotonic clock.
    PollOutcome tick(LoopbackCapture &capture, SpectrumOverlay &overlay,
                     std::chrono::milliseconds now);

    // How long the overlay stays after the sound stops (silence, or no new
    // frame for RepeatHoldTime) before it fades out. 0 hides it at the next
    // tick, without fading.
    void setHideDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds hideDelay() const { return m_hideDelay; }

    FftFrame currentBins{};  // target of each fetch
    FftFrame previousBins{}; // the last frame that differed from its predecessor

private:
    // The sound goes on: a hidden overlay shows and fades in.
    void showSound(SpectrumOverlay &overlay, std::chrono::milliseconds now);
    // Quiet since m_quietSince: the hold, the fade, and at its end the hide.
    PollOutcome holdOrHide(SpectrumOverlay &overlay, std::chrono::milliseconds now, bool silence);
    std::chrono::milliseconds fadeTime() const;
    // The level a fade in under way has reached; 1 when none is (and it ends there).
    float fadeInLevel(std::chrono::milliseconds now);
    void applyFade(SpectrumOverlay &overlay, float level);

    std::optional<std::chrono::milliseconds> m_lastChange;
    // When the sound stopped: the first tick of silence, or the last new frame of a stall.
    std::optional<std::chrono::milliseconds> m_quietSince;
    // A fade in under way: when it started and from which level.
    std::optional<std::chrono::milliseconds> m_fadeInSince;
    float m_fadeInFrom = 1;
    float m_fadeLevel = 1;     // as last handed to the overlay
    bool m_soundShown = false; // since the overlay last hid
    std::chrono::milliseconds m_hideDelay{DefaultHideDelay};
};

// Poll interval in ms for the "Spirituality" setting.
int intervalForAnimationSpeed(int speed);
