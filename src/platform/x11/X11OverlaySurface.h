// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay as an X11 window: the overlay widget's own, override-redirect,
// input-transparent, ARGB. Without a compositing manager clear pixels would
// show black, so the window is then shaped to what was drawn.
#include "platform/OverlaySurface.h"

#include <QElapsedTimer>
#include <QObject>

class CompositorWatch;

class X11OverlaySurface final : public QObject, public OverlaySurface {
    Q_OBJECT
public:
    explicit X11OverlaySurface(QWidget *window);

    bool usesWidgetWindow() const override { return true; }
    void place(const OverlayPlace &) override { } // the widget's geometry is the window's
    void setShown(bool) override { }              // the widget maps itself
    void present(const QImage &frame, quint8 constantAlpha) override;
    void raise() override;

private:
    void updateShape(const QImage &frame);

    QWidget *m_window;
    CompositorWatch *m_compositor;
    // The scene's own image (not a copy, which would make the scene copy
    // its pixels at its next paint): shaped again when a compositor comes or goes.
    const QImage *m_lastFrame = nullptr;
    QElapsedTimer m_sinceMemoryRelease;
};
