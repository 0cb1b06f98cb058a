// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The active window on X11: the root window's _NET_ACTIVE_WINDOW, and that
// window's _NET_WM_STATE, type and bounds, followed through property and
// configure events.
#include "platform/FullScreenWatch.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <xcb/xcb.h>

class X11FullScreenWatch final : public FullScreenWatch, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11FullScreenWatch(QObject *parent = nullptr);
    ~X11FullScreenWatch() override;

    void watch() override;
    ActiveWindow activeWindow() const override { return m_active; }
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void refresh();
    ActiveWindow describe(xcb_window_t window) const;

    xcb_connection_t *m_connection;
    bool m_watching = false;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_activeAtom = XCB_ATOM_NONE, m_stateAtom = XCB_ATOM_NONE;
    xcb_atom_t m_fullScreenAtom = XCB_ATOM_NONE, m_hiddenAtom = XCB_ATOM_NONE;
    xcb_atom_t m_typeAtom = XCB_ATOM_NONE, m_desktopTypeAtom = XCB_ATOM_NONE;
    xcb_atom_t m_dockTypeAtom = XCB_ATOM_NONE;
    xcb_window_t m_followed = XCB_WINDOW_NONE;
    ActiveWindow m_active;
    // Events come in bursts (a window going full screen changes its state,
    // then its size): one look after each burst.
    QTimer m_refresh;
};
