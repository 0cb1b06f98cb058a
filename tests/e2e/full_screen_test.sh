#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# While a full-screen window is active on the overlay's monitor the overlay
# hides, sound or not, and it comes back when that window leaves full
# screen, loses the focus or closes. HideForFullScreen=0 keeps it showing.
source "$(dirname "$0")/lib.sh"

cleanup() { kill "${TONE_PID:-}" "${FILM_PID:-}" "${OTHER_PID:-}" 2>/dev/null; }
at_exit cleanup

overlay_shown() { overlay_visible "$APP_PID"; }
overlay_hidden() { ! overlay_shown; }
full_screen() { python3 "$(dirname "$0")/x11_window.py" fullscreen "$1" "$2"; }
covers_monitor() { window_geometry "$1" && test "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1920,1080"; }
window_named() {  # name → a window of that name, waiting up to 10 s
  wait_until 10 sh -c "xdotool search --name '^$1\$'" && xdotool search --name "^$1\$" | head -n 1
}

write_utf16_settings '[Root]\nisFirstRun=0'
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
play_noise 150
check "sound shows the overlay" wait_until 8 overlay_shown

# A film player stand-in and another program's window.
xev -geometry 640x360+300+200 -name film >/dev/null 2>&1 &
FILM_PID=$!
FILM=$(window_named film)
xev -geometry 400x300+1200+100 -name other >/dev/null 2>&1 &
OTHER_PID=$!
OTHER=$(window_named other)
xdotool windowactivate --sync "$FILM" >/dev/null 2>&1
check "an active window that is not full screen leaves it alone" overlay_shown

full_screen "$FILM" on
check "the window went full screen" wait_until 5 covers_monitor "$FILM"
check "full screen hides the overlay" wait_until 5 overlay_hidden
sleep 1.5
check "... and it stays hidden while sound plays" overlay_hidden
screenshot full-screen >/dev/null

full_screen "$FILM" off
check "out of full screen it comes back" wait_until 8 overlay_shown

full_screen "$FILM" on
check "hidden again" wait_until 5 overlay_hidden
xdotool windowactivate --sync "$OTHER" >/dev/null 2>&1
check "another window active: it comes back" wait_until 8 overlay_shown
xdotool windowactivate --sync "$FILM" >/dev/null 2>&1
check "the full-screen window active again: hidden" wait_until 5 overlay_hidden
kill "$FILM_PID"
check "the full-screen window closed: it comes back" wait_until 8 overlay_shown
check "program still running" alive "$APP_PID"

# The setting off: the spectrum stays over full-screen windows.
kill -TERM "$APP_PID"
check "program ended" wait_exit "$APP_PID"
write_utf16_settings '[Root]\nisFirstRun=0\nHideForFullScreen=0'
start_app
check "program up again" wait_until 10 tray_icon_window "$APP_PID"
xev -geometry 640x360+300+200 -name film >/dev/null 2>&1 &
FILM_PID=$!
FILM=$(window_named film)
xdotool windowactivate --sync "$FILM" >/dev/null 2>&1
full_screen "$FILM" on
check "the window went full screen" wait_until 5 covers_monitor "$FILM"
check "with HideForFullScreen=0 the overlay shows" wait_until 8 overlay_shown
check "... stacked above the full-screen window" stacked_above "$(overlay_of "$APP_PID")" "$FILM"
sleep 1.5
check "... and keeps showing" overlay_shown
# Bars in the band, measured against the film's own colour just above it.
bars=$(bar_pixels full-screen-kept)
check "... with its bars drawn over the film ($bars pixels)" test "${bars:-0}" -gt 1000
test_end
