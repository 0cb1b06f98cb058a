// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OverlaySurface.h"

#include "platform/wayland/LayerShellOverlaySurface.h"
#include "platform/x11/X11OverlaySurface.h"

#include <QScreen>

// Gives surfaces Qt's own screen figures as defaults and picks the kind of surface that suits the
// session.
QRect OverlaySurface::workArea(const QScreen &monitor) const
{
    return monitor.availableGeometry();
}

qreal OverlaySurface::devicePixelRatio(const QScreen &monitor) const
{
    return monitor.devicePixelRatio();
}

std::unique_ptr<OverlaySurface> createSystemOverlaySurface(QWidget *overlayWidget)
{
    // A null result means no layer surface; only the X11 one needs the widget.
    if (auto layer = LayerShellOverlaySurface::connectToCompositor())
        return layer;
    return std::make_unique<X11OverlaySurface>(overlayWidget);
}
