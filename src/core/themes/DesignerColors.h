// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the designer's colour controls (an RGB colour and an alpha percentage
// from 1 to 100) map to and from the pens' ARGB colours.
#include "core/scene/PaintTypes.h"

#include <QRgb>

// 100 and above give 255; otherwise percent x 255 / 100, nearest, halves to
// even, kept within 0 to 255.
int alphaFromPercent(int percent);
// alpha x 100 / 255, nearest; the slider raises 0 to its minimum itself.
int percentFromAlpha(int alpha);
// The colour's red, green and blue with the alpha of the percentage.
Argb colorWithAlphaPercent(QRgb rgb, int percent);
