#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "Every monitor" on two monitors side by side: the chosen one keeps the
# overlay and the other shows the same bars at the theme's place there; a
# monitor unplugged takes its band along, and one plugged in gets one again;
# back to one monitor, the copy goes.
source "$(dirname "$0")/lib.sh"

PRIVATE_X='' WM_PID=''
cleanup() {
  stop_two_monitor_desktop
}
at_exit cleanup

start_two_monitor_desktop
percent=$(default_band_percent)
band() {  # monitor left → the Default theme's band there (no panels)
  local h
  h=$(python3 -c "print(round(1080*$percent/100))")
  echo "$1,$((1080 - h)),1920,$h"
}
# Every shown band of the program, sorted by place.
bands() {
  local win
  for win in $(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Sonalume Spectrum$' 2>/dev/null); do
    window_geometry "$win" && echo "$X,$Y,$WIDTH,$HEIGHT"
  done | sort -n
}
bands_are() { test "$(bands | tr '\n' ' ')" = "$*"; }
# Bar pixels in a band: what differs from the desktop's colour.
bar_pixels_at() {  # screenshot, band "x,y,w,h"
  local x y w h
  IFS=, read -r x y w h <<<"$2"
  echo $((w * h - $(python3 "$(dirname "$0")/image_tool.py" count "$1" "$x" "$y" "$w" "$h" 60,60,200 6)))
}

write_utf16_settings '[Root]\nisFirstRun=0\nEveryMonitor=1'
start_app
play_noise 150
check "a band on each monitor" wait_until 10 bands_are "$(band 0) $(band 1920) "
shot=$(screenshot every-monitor)
left=$(bar_pixels_at "$shot" "$(band 0)")
right=$(bar_pixels_at "$shot" "$(band 1920)")
check "bars on the first monitor ($left pixels)" test "$left" -gt 1000
check "the same bars on the second ($right pixels)" test "$right" -gt 1000
IFS=, read -r _ y _ h <<<"$(band 0)"
convert "$shot" -crop "1920x$h+0+$y" +repage "$T/left.png"
convert "$shot" -crop "1920x$h+1920+$y" +repage "$T/right.png"
diff=$(compare -metric AE -fuzz 10% "$T/left.png" "$T/right.png" null: 2>&1)
# A frame may reach one window a tick before the other: most pixels agree.
check "fed by the same frame: the two bands alike ($diff of $((1920 * h)) pixels differ)" \
  test "${diff%%.*}" -lt $((1920 * h / 20))

xrandr --delmonitor RIGHT >/dev/null
check "second monitor unplugged: one band left" wait_until 5 bands_are "$(band 0) "
xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none >/dev/null
check "plugged back: its band again" wait_until 5 bands_are "$(band 0) $(band 1920) "
screenshot every-monitor-back >/dev/null

# No tray host here: the settings window opens by itself.
SETTINGS=$(titled_window "$APP_PID" Settings)
check "settings window open" test -n "$SETTINGS"
if [ -n "$SETTINGS" ]; then
  sleep 0.5
  text=$(ocr_window "$SETTINGS" eng)
  check "the window says every monitor" contains "$text" Everymonitor
  choose "$SETTINGS" 362 0
  check "one monitor again: the copy goes" wait_until 5 bands_are "$(band 0) "
  check "stored" wait_until 5 lacks_key EveryMonitor
fi
check "program still running" alive "$APP_PID"
test_end
