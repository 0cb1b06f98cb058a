// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/DesignerColors.h"

#include <algorithm>

namespace {

// numerator / denominator for non-negative operands, to nearest with ties to even.
int divideRoundHalfEven(int numerator, int denominator)
{
    const int quotient = numerator / denominator;
    const int twiceRest = 2 * (numerator % denominator);
    // Doubling the rest compares it with one half without fractions. 50 percent is 12750 / 100:
    // 127, rest 50, a tie on an odd quotient, so 128. 30 percent ties at 76 and stays there.
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

} // namespace

int alphaFromPercent(int percent)
{
    if (percent >= 100)
        return 255;
    if (percent <= 0)
        return 0;
    return std::clamp(divideRoundHalfEven(percent * 255, 100), 0, 255);
}

int percentFromAlpha(int alpha)
{
    // Alpha 128 gives 50 and alpha 1 gives 0. Whole percentages from 0 to 100 survive the trip
    // through alpha and back.
    return divideRoundHalfEven(std::clamp(alpha, 0, 255) * 100, 255);
}

Argb colorWithAlphaPercent(QRgb rgb, int percent)
{
    return (Argb(alphaFromPercent(percent)) << 24) | (rgb & 0x00FFFFFFu);
}

Argb colorFromControls(Argb current, QRgb rgb, int percent)
{
    const int alpha = int(current >> 24);
    // Below 1 % the slider shows its minimum instead, which is what it then gives.
    if (percent >= 1 && percent == percentFromAlpha(alpha))
        return (current & 0xFF000000u) | (rgb & 0x00FFFFFFu);
    return colorWithAlphaPercent(rgb, percent);
}
