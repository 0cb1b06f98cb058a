// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/OverlayPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any screen, yet a position plus a size still fits in an int:
// a theme's percentage can be as large as an int.
constexpr double MaxOffset = 1 << 29;

int roundHalfEven(double value)
{
    // The default rounding mode ties to even.
    return int(std::nearbyint(std::clamp(value, -MaxOffset, MaxOffset)));
}

} // namespace

QRect overlayBounds(const QRect &area, int alignStyle, int alignPercent)
{
    const int L = area.left(), T = area.top();
    const qint64 W = area.width(), H = area.height(), p = alignPercent;
    const int bandHeight = roundHalfEven(double(H * p) / 100);
    const int bandWidth = roundHalfEven(double(W * p) / 100);
    switch (alignStyle) {
    case 1:
        return QRect(L, T + roundHalfEven(double(H * (100 - p)) / 100), int(W), bandHeight);
    case 2:
        return QRect(L, T, int(W), bandHeight);
    case 3:
        return QRect(L, T, bandWidth, int(H));
    case 4:
        return QRect(L + roundHalfEven(double(W * (100 - p)) / 100), T, bandWidth, int(H));
    case 5:
        // The side comes from the width, so the square may reach past the area.
        return QRect(L + roundHalfEven(double(W * (100 - p)) / 100 / 2),
                     T + roundHalfEven((double(H) - double(W * p) / 100) / 2), bandWidth,
                     bandWidth);
    case 6:
        return QRect(L, T + roundHalfEven(double(H * (100 - p)) / 100 / 2), int(W), bandHeight);
    case 7:
        return QRect(L + roundHalfEven(double(W * (100 - p)) / 100 / 2), T, bandWidth, int(H));
    default:
        return area;
    }
}
