// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the overlay's frames appear: an X11 window on X11 and XWayland, a
// layer surface on Wayland compositors that offer one. The overlay window
// class drives whichever it was given; nothing else sees the difference.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>

class QScreen;
class QWidget;

// Where the band goes: the monitor, the area the theme measures from (the
// work area or the whole monitor) and the band computed in it, all in
// screen coordinates, plus the theme's placement.
struct OverlayPlace {
    QRect monitor;
    QRect area;
    QRect bounds;
    int alignStyle = 0;
    bool excludeTaskBarArea = true;
};

class OverlaySurface {
    Q_DISABLE_COPY_MOVE(OverlaySurface)
protected:
    OverlaySurface() = default;

public:
    virtual ~OverlaySurface() = default;

    // True when the surface shows through the overlay widget's own native
    // window; false when it has a window of its own and the widget must
    // never be mapped.
    virtual bool usesWidgetWindow() const = 0;

    // True when the surface puts the frames into the widget's window
    // itself: the widget then paints nothing through Qt (no backing store)
    // and hands the parts the server exposes to repaintExposed.
    virtual bool paintsWidgetWindow() const { return false; }
    virtual void repaintExposed(const QRegion &) { }

    virtual void place(const OverlayPlace &place) = 0;
    virtual void setShown(bool shown) = 0;
    // The scene's newest frame, premultiplied ARGB in device pixels, the
    // part of it that changed since the last call (in its pixels), and the
    // alpha applied to all of it. The image stays owned by the scene.
    virtual void present(const QImage &frame, const QRegion &changed, quint8 constantAlpha) = 0;
    // Back on top of other windows (yet under the program's own windows that
    // it would cover), input transparency re-applied.
    virtual void raise() = 0;
    // The part of the monitor that the desktop's panels leave free; by
    // default what Qt reports.
    virtual QRect workArea(const QScreen &monitor) const;
    // Device pixels to each pixel of the band on that monitor: the scene
    // draws at it and presents frames this much larger; by default Qt's.
    virtual qreal devicePixelRatio(const QScreen &monitor) const;

    // The size the surface really got when the desktop chose it (a layer
    // surface stretched between two edges); the scene then draws at it.
    std::function<void(QSize)> onSizeChosen;
    // The desktop's panels changed: a band measured from the work area may
    // need placing again.
    std::function<void()> onWorkAreaChanged;
};

using OverlaySurfaceFactory
    = std::function<std::unique_ptr<OverlaySurface>(QWidget *overlayWidget)>;

// The layer surface where the session offers one, else the widget's X11 window.
std::unique_ptr<OverlaySurface> createSystemOverlaySurface(QWidget *overlayWidget);
