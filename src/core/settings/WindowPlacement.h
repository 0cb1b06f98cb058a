// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the windows that tune the overlay open: clear of the band the
// overlay covers, so the look being picked or edited stays in sight.
#include <QPoint>
#include <QRect>
#include <QSize>

// Room left between such a window and the band.
constexpr int BandClearance = 8;

// The top-left corner for a window of `size` in the work area `area`: as
// near the middle of the area as it can be without covering `band` (with
// BandClearance around it). Where no side of the band leaves room, the
// window goes to the side where it covers the least of the band; centred
// when moving would cover as much.
QPoint windowPositionClearOfBand(const QRect &area, const QRect &band, const QSize &size);
