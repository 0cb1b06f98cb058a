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
// The pen colour a colour control and its alpha percentage give, for a
// colour now `current`: a percentage that shows current's alpha keeps that
// alpha to the unit (215 shows as 84 %, which alone would give 214), so
// changing only the colour leaves the transparency exactly as it was.
Argb colorFromControls(Argb current, QRgb rgb, int percent);
