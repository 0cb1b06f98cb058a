// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/AutoGain.h"

#include <algorithm>
#include <cmath>

void AutoGain::reset(double gainDb)
{
    m_gain = std::clamp(gainDb, MinGain, MaxGain);
    m_sinceOvershoot = RiseHold;
}

double AutoGain::update(double loudest, double seconds)
{
    if (!(loudest >= SilenceFloor) || !std::isfinite(loudest))
        return m_gain;
    const double step = std::clamp(seconds, 0.0, MaxStep);
    // An item's length grows with the square root of the magnitudes: 40 dB
    // of gain per tenfold length.
    const double needed = std::clamp(40 * std::log10(Target / loudest), MinGain, MaxGain);
    if (needed < m_gain) {
        m_gain = needed + (m_gain - needed) * std::exp(-step / FallTime);
        m_sinceOvershoot = 0;
        return m_gain;
    }
    m_sinceOvershoot += step;
    if (m_sinceOvershoot > RiseHold)
        m_gain = std::min(needed, m_gain + RiseRate * step);
    return m_gain;
}
