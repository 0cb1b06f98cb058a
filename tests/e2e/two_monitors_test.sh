#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two monitors side by side on a private X server with a window manager, the
# overlay chosen for the second: a panel that starts there later pushes the
# band clear of it (Qt reports no work area with several monitors), the
# monitor list names the outputs, and when the second monitor is unplugged
# and plugged back the overlay goes to the first and returns to the second.
source "$(dirname "$0")/lib.sh"

PRIVATE_X= WM_PID= DOCK_PID=
cleanup() {
  # shellcheck disable=SC2086 # no dock, no id
  stop_two_monitor_desktop $DOCK_PID
}
at_exit cleanup

start_two_monitor_desktop
percent=$(default_band_percent)
band() {  # monitor left, work area height → the Default theme's band there
  local h
  h=$(python3 -c "print(round($2*$percent/100))")
  echo "$1,$(($2 - h)),1920,$h"
}
overlay_at() { window_geometry "$(overlay_of "$APP_PID")" && test "$X,$Y,$WIDTH,$HEIGHT" = "$1"; }

write_utf16_settings '[Root]\nisFirstRun=0\nMoniterIndex=1'
cp "$APP_DATA/Settings.ini" "$T/settings-before.ini"
start_app
play_noise 150
check "overlay shows" wait_until 10 overlay_visible "$APP_PID"
check "on the second monitor, no panel yet" wait_until 5 overlay_at "$(band 1920 1080)"

# A panel along the bottom of the second monitor, started after the program.
python3 "$(dirname "$0")/x11_window.py" dock 1920 1040 1920 40 0 0 0 40 0 0 0 0 0 0 1920 3839 \
  >/dev/null &
DOCK_PID=$!
check "a panel started later: the band moves clear of it" wait_until 5 overlay_at "$(band 1920 1040)"
sleep 0.5
screenshot two-monitors-panel >/dev/null

# No tray host here: the settings window opens by itself; its monitor list
# names the output and its size.
SETTINGS=$(titled_window "$APP_PID" Settings)
check "settings window open" test -n "$SETTINGS"
if [ -n "$SETTINGS" ]; then
  sleep 0.5
  text=$(ocr_window "$SETTINGS" eng)
  echo "settings window reads: $(tr '\n' ' ' <<<"$text")"
  check "the chosen monitor is listed with its output's name and size" \
    grep -Eq 'Monitor2.*RIGHT,1920.1080' <<<"$text"
fi

xrandr --delmonitor RIGHT >/dev/null
check "second monitor unplugged: the overlay goes to the first" wait_until 5 overlay_at "$(band 0 1080)"
check "still showing" wait_until 5 overlay_visible "$APP_PID"
xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none >/dev/null
check "plugged back: the overlay returns to it, clear of its panel" \
  wait_until 5 overlay_at "$(band 1920 1040)"
shot=$(screenshot monitor-back)
check "the panel shows whole below the bars" \
  test "$(python3 "$(dirname "$0")/image_tool.py" count "$shot" 1920 1040 1920 40 58,42,32 6)" -eq $((1920 * 40))
check "the stored choice was never rewritten" cmp "$T/settings-before.ini" "$APP_DATA/Settings.ini"
check "program still running" alive "$APP_PID"
test_end
