// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small questions to the X server over Qt's own connection, for the X11
// backends.
#include <QList>
#include <QRect>

#include <xcb/xcb.h>

// Qt's connection, or null when the program does not run on X11.
xcb_connection_t *xcbConnection();
// The root window of the default screen.
xcb_window_t xcbRoot(xcb_connection_t *connection);
xcb_atom_t xcbAtom(xcb_connection_t *connection, const char *name);

// The 32-bit values of a window's property (CARDINAL, ATOM, WINDOW...), at
// most `limit` of them; empty when it is missing or of another format.
QList<quint32> xcbProperty32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type, quint32 limit = 64);
// The same for a request sent earlier: many can go out before the first wait.
QList<quint32> xcbProperty32Reply(xcb_connection_t *connection, xcb_get_property_cookie_t request,
                                  xcb_atom_t type);

// The window's bounds on the screen, without border; empty when it is gone.
QRect xcbWindowBounds(xcb_connection_t *connection, xcb_window_t window, xcb_window_t root);

// Also delivers these events of the window to this program, keeping what it
// (Qt) selected already; false when the window is gone.
bool xcbAddEventMask(xcb_connection_t *connection, xcb_window_t window, quint32 mask);
