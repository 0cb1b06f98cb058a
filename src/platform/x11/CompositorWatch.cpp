// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/CompositorWatch.h"

#include "platform/x11/XcbSupport.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>

CompositorWatch::CompositorWatch(QObject *parent) : QObject(parent)
{
    m_compositing = queryCompositing();
    m_timer.setInterval(2000);
    connect(&m_timer, &QTimer::timeout, this, &CompositorWatch::check);
    m_timer.start();
}

void CompositorWatch::check()
{
    const bool now = queryCompositing();
    if (now == m_compositing)
        return;
    m_compositing = now;
    Q_EMIT compositingChanged(now);
}

bool CompositorWatch::queryCompositing()
{
    // Other platforms (Wayland, offscreen) always composite or never show black.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    xcb_connection_t *connection = xcbConnection();
    if (!connection)
        return true;
    // The compositing manager of screen n owns the selection _NET_WM_CM_Sn.
    const int screen = 0;
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_atom_t atom = xcbAtom(connection, name.c_str());
    if (atom == XCB_ATOM_NONE)
        return true;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    return owned;
}
