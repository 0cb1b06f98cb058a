// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spectrum timer's tick without any window: fetch a frame, compare it
// with the last one, and show the overlay with new data or hide it on a
// repeat.
#include "core/capture/LoopbackCapture.h"

// The overlay window and its spectrum widget, as the tick sees them.
class SpectrumOverlay {
public:
    virtual ~SpectrumOverlay() = default;
    // The overlay may not have been created; then nothing else is called.
    virtual bool overlayExists() const = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    // The widget's UpdateLevels: values with their last index (always 1023).
    virtual void updateLevels(const float *values, int highIndex) = 0;
};

enum class PollOutcome {
    NotStarted, // capture not running: nothing fetched, the overlay kept as it was
    Changed,    // a new frame: overlay shown, levels updated
    Repeated,   // the same frame again: overlay hidden
};

class SpectrumPoll {
public:
    PollOutcome tick(LoopbackCapture &capture, SpectrumOverlay &overlay);

    FftFrame CurrentBins{};  // target of each fetch
    FftFrame PreviousBins{}; // the last frame that differed from its predecessor
};

// Poll interval in ms for the "Spirituality" setting.
int IntervalForSensitivity(int sensitivity);
