#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Watches whether one X window is mapped, closely enough to see a blink.

  map_watch.py WINDOW SECONDS [--until-unmap]

Listens for the window's own map and unmap events (the server reports every
one, however short) and also reads its map state every few milliseconds.
Prints "ready TIME" once listening, "TIME unmap|map event|sample" for each
change, and at the end "samples N unmaps U sampled-unmaps S" (U from the
events, S from the samples); with --until-unmap it ends at the first unmap.
TIME is seconds since the epoch, comparable with `date +%s.%N`.
Talks to libX11 directly: the test machines have no Python X bindings.
"""
import ctypes
import ctypes.util
import sys
import time

SAMPLE_SECONDS = 0.003
STRUCTURE_NOTIFY_MASK = 1 << 17
UNMAP_NOTIFY, MAP_NOTIFY = 18, 19
IS_VIEWABLE = 2


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def main():
    window, seconds = int(sys.argv[1], 0), float(sys.argv[2])
    until_unmap = "--until-unmap" in sys.argv[3:]
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                       ctypes.POINTER(WindowAttributes)]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    # A window that goes away must end the watch with a report, not the process.
    ignore_errors = ERROR_HANDLER(lambda display, error: 0)
    x.XSetErrorHandler(ignore_errors)

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("map_watch: cannot open the display")
    x.XSelectInput(display, window, STRUCTURE_NOTIFY_MASK)
    x.XSync(display, 0)
    print(f"ready {time.time():.6f}", flush=True)

    attributes = WindowAttributes()
    event = Event()
    samples = 0
    # Events and samples are counted apart: each sees every change once, but
    # they need not see it at the same moment.
    seen = {"event": [None, 0], "sample": [None, 0]}
    end = time.monotonic() + seconds

    def changed(source, now_mapped):
        state = seen[source]
        if now_mapped == state[0]:
            return False
        if state[0] is not None and not now_mapped:
            state[1] += 1
        state[0] = now_mapped
        print(f"{time.time():.6f} {'map' if now_mapped else 'unmap'} {source}", flush=True)
        return not now_mapped and until_unmap

    def report():
        print(f"samples {samples} unmaps {seen['event'][1]} sampled-unmaps {seen['sample'][1]}",
              flush=True)

    if x.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        seen["event"][0] = attributes.map_state == IS_VIEWABLE
    while time.monotonic() < end:
        # Events catch a blink shorter than the sampling step.
        while x.XPending(display):
            x.XNextEvent(display, ctypes.byref(event))
            if event.type in (MAP_NOTIFY, UNMAP_NOTIFY) and changed("event", event.type == MAP_NOTIFY):
                return report()
        if x.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
            samples += 1
            if changed("sample", attributes.map_state == IS_VIEWABLE):
                return report()
        time.sleep(SAMPLE_SECONDS)
    return report()


if __name__ == "__main__":
    main()
