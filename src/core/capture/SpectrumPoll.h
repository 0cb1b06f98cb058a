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
};

enum class PollOutcome {
    NotStarted, // capture not running: nothing fetched, the overlay kept as it was
    Changed,    // a new frame: overlay shown, levels updated
    Repeated,   // the same frame, the next chunk still due: the overlay kept, its lengths moving on
    Silent,     // silence again, or no new frame for longer than RepeatHoldTime: overlay hidden
};

class SpectrumPoll {
public:
    // now: the tick's time on a monotonic clock.
    PollOutcome tick(LoopbackCapture &capture, SpectrumOverlay &overlay,
                     std::chrono::milliseconds now);

    FftFrame currentBins{};  // target of each fetch
    FftFrame previousBins{}; // the last frame that differed from its predecessor

private:
    std::optional<std::chrono::milliseconds> m_lastChange;
};

// Poll interval in ms for the "Spirituality" setting.
int intervalForAnimationSpeed(int speed);
