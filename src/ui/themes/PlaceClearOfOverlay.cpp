// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/PlaceClearOfOverlay.h"

#include "core/settings/WindowPlacement.h"
#include "ui/spectrum/OverlayWindow.h"
#include "ui/widgets/HudWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

void placeClearOfOverlay(QWidget *window, const OverlayWindow *overlay)
{
    // The band is placed even while the overlay waits hidden for sound.
    const QRect band = overlay ? overlay->geometry() : QRect();
    QScreen *monitor = band.isEmpty() ? nullptr : QGuiApplication::screenAt(band.center());
    if (!monitor) {
        centerOnScreenUnderPointer(window);
        return;
    }
    // move() places the frame, which the desktop adds only once the window
    // shows: a title bar's height is kept for it on windows that get one.
    QSize outer = window->size();
    if (!(window->windowFlags() & Qt::FramelessWindowHint))
        outer.rheight() += window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    window->move(windowPositionClearOfBand(monitor->availableGeometry(), band, outer));
}
