// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/CompositorWatch.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <string>

CompositorWatch::CompositorWatch(QObject *parent) : QObject(parent)
{
    m_compositing = QueryCompositing();
    m_timer.setInterval(2000);
    connect(&m_timer, &QTimer::timeout, this, &CompositorWatch::Check);
    m_timer.start();
}

void CompositorWatch::Check()
{
    const bool now = QueryCompositing();
    if (now == m_compositing)
        return;
    m_compositing = now;
    Q_EMIT compositingChanged(now);
}

bool CompositorWatch::QueryCompositing()
{
    // Other platforms (Wayland, offscreen) always composite or never show black.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    // The compositing manager of screen n owns the selection _NET_WM_CM_Sn.
    const int screen = 0;
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return true;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return owned;
}
