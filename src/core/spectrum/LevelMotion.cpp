// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/LevelMotion.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Eases the whole-pixel lengths on screen toward their targets, one call of step per tick. Between
// calls it keeps an exact position and a falling speed for each item, since whole pixels alone
// would lose movements smaller than a pixel. The caller owns the shown lengths: step writes them,
// but also accepts outside edits and restarts its state through reset when the number of items
// changes.
void LevelMotion::setSmoothing(int percent)
{
    m_smoothing = std::clamp(percent, 0, 100);
}

void LevelMotion::setGravity(int percent)
{
    m_gravity = std::clamp(percent, 0, 100);
}

void LevelMotion::reset(std::span<const int> shown)
{
    m_position.assign(shown.begin(), shown.end());
    m_speed.assign(shown.size(), 0.0);
}

bool LevelMotion::moving(std::span<const int> targets, std::span<const int> shown) const
{
    return !std::equal(targets.begin(), targets.end(), shown.begin(), shown.end());
}

bool LevelMotion::step(std::span<const int> targets, std::span<int> shown, double fullLength,
                       double seconds)
{
    const size_t n = std::min(targets.size(), shown.size());
    if (m_position.size() != shown.size())
        reset(shown);
    const double dt = std::max(seconds, 0.0);
    const double riseTime = MaxRiseTime * m_smoothing / 100;
    // Free fall over fullLength in fallTime: s = a t^2 / 2.
    const double fallTime = MaxFallTime * m_gravity / 100;
    // With gravity 100 and a fullLength of 90 this is 2 * 90 / 2.25 = 80 pixels per second
    // squared.
    const double gravity = fallTime > 0 ? 2 * std::max(fullLength, 1.0) / (fallTime * fallTime) : 0;
    // At smoothing 50 riseTime is 0.125 s, so a 16 ms tick closes about 12 % of the gap.
    const double riseShare = riseTime > 0 ? 1 - std::exp(-dt / riseTime) : 1;

    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
        double &position = m_position[i];
        double &speed = m_speed[i];
        const double target = targets[i];
        // Someone else set the shown length (a preview, a new count): start from it.
        if (std::lround(position) != shown[i])
            position = shown[i];
        if (target >= position) {
            speed = 0;
            position += (target - position) * riseShare;
            // The exponential never arrives: the last half pixel is not worth frames.
            if (target - position < 0.5)
                position = target;
        } else if (gravity <= 0) {
            position = target;
        } else {
            // The distance uses the speed from the start of the tick, so it must come before the
            // speed update; that keeps the fall exact for any tick length.
            position -= speed * dt + gravity * dt * dt / 2;
            speed += gravity * dt;
            if (position <= target) {
                position = target;
                speed = 0;
            }
        }
        const long rounded = std::lround(std::clamp(position, double(INT_MIN), double(INT_MAX)));
        if (rounded != shown[i]) {
            shown[i] = int(rounded);
            changed = true;
        }
    }
    return changed;
}
