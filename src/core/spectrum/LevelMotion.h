// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How shown item lengths follow the lengths the level formula gives: a
// smoothed rise and an accelerating fall instead of jumps. Both go by
// elapsed time, so 16 ms and 50 ms ticks trace the same curve.
#include <span>
#include <vector>

class LevelMotion {
public:
    // At smoothing 100 a rise closes 63 % of its gap in this many seconds;
    // lower values scale it down, 0 rises at once.
    static constexpr double MaxRiseTime = 0.25;
    // At gravity 100 an item falls from full length to nothing in this many
    // seconds, speeding up as it goes; lower values scale it down, 0 falls at once.
    static constexpr double MaxFallTime = 1.5;

    // Percent, kept within 0 to 100.
    void setSmoothing(int percent);
    void setGravity(int percent);
    int smoothing() const { return m_smoothing; }
    int gravity() const { return m_gravity; }
    bool active() const { return m_smoothing > 0 || m_gravity > 0; }

    // Takes shown as the lengths on screen now, for as many items.
    void reset(std::span<const int> shown);
    // Moves shown toward targets for `seconds`; fullLength scales the fall.
    // True when a shown length changed.
    bool step(std::span<const int> targets, std::span<int> shown, double fullLength,
              double seconds);
    // True while some shown length still differs from its target.
    bool moving(std::span<const int> targets, std::span<const int> shown) const;

private:
    int m_smoothing = 0;
    int m_gravity = 0;
    std::vector<double> m_position; // exact lengths behind the shown whole pixels
    std::vector<double> m_speed;    // falling speed, pixels a second
};
