// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11ToolWindowHints.h"

#include "platform/x11/XcbSupport.h"

#include <QWidget>

void X11ToolWindowHints::apply(QWidget *window)
{
    xcb_connection_t *connection = xcbConnection();
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());

    // Qt merges what it adds to _NET_WM_STATE with what an unmapped window
    // already carries, so these survive the show.
    const xcb_atom_t states[] = {xcbAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 xcbAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, xcbAtom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 2, states);

    const QByteArray caption = window->windowTitle().toUtf8();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, xcbAtom(connection, "_NET_WM_NAME"),
                        xcbAtom(connection, "UTF8_STRING"), 8, uint32_t(caption.size()),
                        caption.constData());
    xcb_flush(connection);
}
