// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QImage>

// The product logo of the about window: spectrum spokes around a glowing
// centre on the dark tile of the tray icon. Drawn, so it is sharp at any size.
QImage drawProductLogo(int size);

// The icon of theme package files: a parcel tied with the spectrum's colours.
QImage drawThemePackageIcon(int size);
