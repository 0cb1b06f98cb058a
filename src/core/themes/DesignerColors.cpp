// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/DesignerColors.h"

#include <algorithm>

namespace {

// numerator / denominator for non-negative operands, to nearest with ties to even.
int DivideRoundHalfEven(int numerator, int denominator)
{
    const int quotient = numerator / denominator;
    const int twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

} // namespace

int AlphaFromPercent(int percent)
{
    if (percent >= 100)
        return 255;
    if (percent <= 0)
        return 0;
    return std::clamp(DivideRoundHalfEven(percent * 255, 100), 0, 255);
}

int PercentFromAlpha(int alpha)
{
    return DivideRoundHalfEven(std::clamp(alpha, 0, 255) * 100, 255);
}

Argb ColorWithAlphaPercent(QRgb rgb, int percent)
{
    return (Argb(AlphaFromPercent(percent)) << 24) | (rgb & 0x00FFFFFFu);
}
