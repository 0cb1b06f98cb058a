// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QRect>

// The overlay's bounds for a placement style (0 full area, 1 bottom, 2 top,
// 3 left, 4 right, 5 centred square, 6 horizontal centre band, 7 vertical
// centre band; others as 0) and a percentage of the area. Products are exact,
// divisions in floating point, rounding to nearest with halves to even.
QRect overlayBounds(const QRect &area, int alignStyle, int alignPercent);
