// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Automatic sensitivity: a gain in decibels on the FFT magnitudes that keeps
// the loudest item of recent seconds near full length. It comes down fast
// when an item would overshoot, goes up slowly (and only after a while
// without overshoot, so beats do not pump it), and holds through silence.
// Everything is by elapsed time, so the poll speed does not change it.

class AutoGain {
public:
    // Where the loudest item is kept, as a share of full length.
    static constexpr double Target = 0.85;
    // Overshoot: the gain approaches the one that puts the loudest item at
    // Target with this time constant (seconds): a loud start after a quiet
    // passage shows clipped bars for about three frames at 20 a second.
    static constexpr double FallTime = 0.05;
    // No rise until this long (seconds) after the last overshoot: music whose
    // loud beats come closer than this keeps a steady gain.
    static constexpr double RiseHold = 1.5;
    // Then the gain rises this many dB a second (lengths grow by a third a
    // second), never beyond what the current frame needs: -40 dB music
    // reaches full length in about five seconds.
    static constexpr double RiseRate = 10.0;
    // The range it may take: quiet recordings need up to +60 dB; -24 dB
    // tames a loud master at full volume.
    static constexpr double MinGain = -24.0;
    static constexpr double MaxGain = 60.0;
    // A frame whose loudest item would reach less than this share of full
    // length without gain is silence or noise: the gain holds.
    static constexpr double SilenceFloor = 0.01;
    // A longer step between frames (the overlay hidden, a stall) counts as
    // this long, so a gap does not add up to a jump.
    static constexpr double MaxStep = 0.1;

    // Starts again from gainDb, with no overshoot on record.
    void reset(double gainDb);
    // loudest: the loudest item's length without gain as a share of full
    // length (it may be above 1); seconds since the previous frame. Returns
    // the gain in dB for this frame.
    double update(double loudest, double seconds);
    double gainDb() const { return m_gain; }

private:
    double m_gain = 0;
    double m_sinceOvershoot = RiseHold;
};
