#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Windows of the kinds a desktop holds, for tests that need one on their own terms.

  x11_window.py dock X Y W H STRUT...      a panel (dock window) at X,Y of W x H with
                                           _NET_WM_STRUT_PARTIAL (twelve values); stays
                                           until killed
  x11_window.py fullscreen WINDOW on|off   asks the window manager to put WINDOW into
                                           full screen or take it out (_NET_WM_STATE)
  x11_window.py cover X Y W H SECONDS      a red window of no window manager's at X,Y of
                                           W x H over all others for SECONDS, then gone
  x11_window.py owner SELECTION            prints the window that owns SELECTION (such as
                                           _NET_WM_CM_S0, held by a running compositor);
                                           exits 1 when nobody owns it

Talks to libX11 through ctypes: nothing to build, no Python X library needed.
"""
import ctypes
import sys
import time

X = ctypes.CDLL("libX11.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XInternAtom.restype = ctypes.c_ulong
X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X.XCreateSimpleWindow.restype = ctypes.c_ulong
X.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                  ctypes.c_ulong]
X.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                              ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
X.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
X.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XGetSelectionOwner.restype = ctypes.c_ulong
X.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XChangeWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                     ctypes.c_void_p]
X.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]

XA_ATOM, XA_CARDINAL, XA_WM_SIZE_HINTS = 4, 6, 41
US_POSITION, US_SIZE, P_MIN_SIZE, P_MAX_SIZE = 1, 2, 16, 32
PROP_MODE_REPLACE = 0
CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY, SUBSTRUCTURE_REDIRECT = 1 << 19, 1 << 20
CW_OVERRIDE_REDIRECT = 1 << 9


class SetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def atom(display, name):
    return X.XInternAtom(display, name.encode(), 0)


def set_property(display, window, name, kind, values):
    # Format 32 data goes to Xlib as C longs.
    data = (ctypes.c_long * len(values))(*values)
    X.XChangeProperty(display, window, atom(display, name), kind, 32, PROP_MODE_REPLACE, data,
                      len(values))


def dock(display, x, y, w, h, strut):
    root = X.XDefaultRootWindow(display)
    window = X.XCreateSimpleWindow(display, root, x, y, w, h, 0, 0, 0x3a2a20)
    X.XStoreName(display, window, b"test-panel")
    # Where the user put it, at a fixed size: the window manager places it
    # there instead of where its placement rules would.
    set_property(display, window, "WM_NORMAL_HINTS", XA_WM_SIZE_HINTS,
                 [US_POSITION | US_SIZE | P_MIN_SIZE | P_MAX_SIZE, x, y, w, h, w, h, w, h]
                 + [0] * 9)
    set_property(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM,
                 [atom(display, "_NET_WM_WINDOW_TYPE_DOCK")])
    set_property(display, window, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL, strut)
    set_property(display, window, "_NET_WM_STRUT", XA_CARDINAL, strut[:4])
    X.XMapWindow(display, window)
    X.XSync(display, 0)
    print(window, flush=True)
    while True:
        time.sleep(3600)


def cover(display, x, y, w, h, seconds):
    # Override-redirect and mapped last: above every window, the overlay's
    # too, which then has to repaint what it uncovers.
    window = X.XCreateSimpleWindow(display, X.XDefaultRootWindow(display), x, y, w, h, 0, 0,
                                   0xff0000)
    attributes = SetWindowAttributes(override_redirect=1)
    X.XChangeWindowAttributes(display, window, CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
    X.XMapRaised(display, window)
    X.XSync(display, 0)
    time.sleep(seconds)
    X.XDestroyWindow(display, window)
    X.XSync(display, 0)


def fullscreen(display, window, on):
    event = Event()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = atom(display, "_NET_WM_STATE")
    event.xclient.format = 32
    event.xclient.data[0] = 1 if on else 0  # add / remove
    event.xclient.data[1] = atom(display, "_NET_WM_STATE_FULLSCREEN")
    event.xclient.data[3] = 1  # from a normal application
    X.XSendEvent(display, X.XDefaultRootWindow(display), 0,
                 SUBSTRUCTURE_NOTIFY | SUBSTRUCTURE_REDIRECT, ctypes.byref(event))
    X.XSync(display, 0)


def main():
    display = X.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    if sys.argv[1] == "dock":
        x, y, w, h = (int(v) for v in sys.argv[2:6])
        strut = [int(v) for v in sys.argv[6:18]]
        if len(strut) != 12:
            sys.exit("dock needs twelve strut values")
        dock(display, x, y, w, h, strut)
    elif sys.argv[1] == "fullscreen":
        fullscreen(display, int(sys.argv[2], 0), sys.argv[3] == "on")
    elif sys.argv[1] == "cover":
        x, y, w, h = (int(v) for v in sys.argv[2:6])
        cover(display, x, y, w, h, float(sys.argv[6]))
    elif sys.argv[1] == "owner":
        owner = X.XGetSelectionOwner(display, atom(display, sys.argv[2]))
        if not owner:
            sys.exit(1)
        print(hex(owner))
    else:
        sys.exit(__doc__)


main()
