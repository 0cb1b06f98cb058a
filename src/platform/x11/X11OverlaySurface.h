// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay as an X11 window: the overlay widget's own, override-redirect,
// input-transparent, ARGB. Without a compositing manager clear pixels would
// show black, so the window is then shaped to what was drawn. It stays on top
// of other programs' windows but under the program's own windows that it
// overlaps (menus, message boxes, the designer), following them as they
// show, move and restack. Work areas come from the panels' struts where Qt
// reports none (several monitors).
#include "platform/OverlaySurface.h"
#include "platform/x11/RepairedExposures.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QRegion>
#include <QTimer>

#include <memory>

#include <xcb/xcb.h>

class CompositorWatch;
class XcbImagePresenter;

class X11OverlaySurface final : public QObject,
                                public OverlaySurface,
                                public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11OverlaySurface(QWidget *window);
    ~X11OverlaySurface() override;

    bool usesWidgetWindow() const override { return true; }
    bool paintsWidgetWindow() const override { return m_presenter != nullptr; }
    void repaintExposed(const QRegion &exposed) override;
    void place(const OverlayPlace &) override { } // the widget's geometry is the window's
    void setShown(bool) override { }              // the widget maps itself
    void present(const QImage &frame, const QRegion &changed, quint8 constantAlpha) override;
    void raise() override;
    QRect workArea(const QScreen &monitor) const override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void updateShape(const QImage &frame, const QRegion &changed);
    void upload(const QImage &frame, const QRegion &region);
    // Answers an exposure of the shown overlay here, without Qt's paint
    // events: nothing when the uploads have already repaired it, else the
    // exposed box from the last frame. True when it was answered.
    bool answerExposure(const xcb_expose_event_t &expose);
    void restack();

    QWidget *m_window;
    CompositorWatch *m_compositor;
    // Frames straight to the window; none where Qt must scale them (a
    // device pixel ratio other than 1) or the server takes other pixels.
    std::unique_ptr<XcbImagePresenter> m_presenter;
    RepairedExposures m_repairedExposures;
    bool m_exposureBurstOpen = false;
    // The scene's own image (not a copy, which would make the scene copy
    // its pixels at its next paint): shaped again when a compositor comes or goes.
    const QImage *m_lastFrame = nullptr;
    // Without a compositor: the window's shape, the drawn pixels of a frame
    // of m_shapeSize.
    QRegion m_shape;
    QRegion m_serverShape; // m_shape as the server has it, rounded out to whole widget pixels
    QSize m_shapeSize;
    QElapsedTimer m_sinceMemoryRelease;

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_stackingAtom = XCB_ATOM_NONE, m_workAreaAtom = XCB_ATOM_NONE;
    xcb_atom_t m_clientListAtom = XCB_ATOM_NONE;
    // Both come in bursts; one answer after each.
    QTimer m_restack;
    QTimer m_panelsChanged;
};
