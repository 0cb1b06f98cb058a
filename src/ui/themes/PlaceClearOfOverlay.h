// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class OverlayWindow;
class QWidget;

// Moves a window that tunes the overlay onto the overlay's monitor, clear of
// its band where the window fits; without an overlay it is centred on the
// screen under the mouse, as any other window.
void placeClearOfOverlay(QWidget *window, const OverlayWindow *overlay);
