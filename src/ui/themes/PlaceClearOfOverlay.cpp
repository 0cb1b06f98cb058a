// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/PlaceClearOfOverlay.h"

#include "core/settings/WindowPlacement.h"
#include "ui/spectrum/OverlayWindow.h"
#include "ui/widgets/HudWindow.h"

#include <QGuiApplication>
#include <QScreen>

void placeClearOfOverlay(QWidget *window, const OverlayWindow *overlay)
{
    // The band is placed even while the overlay waits hidden for sound.
    const QRect band = overlay ? overlay->geometry() : QRect();
    QScreen *monitor = band.isEmpty() ? nullptr : QGuiApplication::screenAt(band.center());
    if (!monitor) {
        centerOnScreenUnderPointer(window);
        return;
    }
    window->move(windowPositionClearOfBand(monitor->availableGeometry(), band, window->size()));
}
