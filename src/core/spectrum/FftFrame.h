// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One spectrum frame as capture delivers it and the widget reads it: the
// magnitudes of a 2048-point FFT, bins 0 to 1023.
#include <array>

constexpr int FftSize = 2048;
constexpr int FftBinCount = FftSize / 2;
using FftFrame = std::array<float, FftBinCount>;
