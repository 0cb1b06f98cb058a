#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The designer from the tray: a double click opens it, a control moves the
# overlay at once, "Save" writes the edits, and "Close" with edits asks
# whether to save them; "Discard" keeps the file.
source "$(dirname "$0")/lib.sh"

THEME=$APP_DATA/Themes/Default/theme.snt

start_app
check "tray icon embedded" wait_until 10 tray_icon_window "$APP_PID"
icon=$(tray_icon_window "$APP_PID")
overlay=$(xdotool search --pid "$APP_PID" --name '^Sonalume Spectrum$' 2>/dev/null | head -n 1)
check "overlay window exists" test -n "$overlay"
cp "$THEME" "$T/original.snt"

open_designer() {
  # Looked up each time: Qt may replace its first icon window while it starts.
  local settled
  settled=$(wait_until 5 icon_settled "$APP_PID" && icon_settled "$APP_PID") && icon=$settled
  # shellcheck disable=SC2046
  xdotool mousemove $(window_center "$icon") click --repeat 2 --delay 80 1
  DESIGNER=$(titled_window "$APP_PID" "Designer .*")
  [ -n "$DESIGNER" ] && window_geometry "$DESIGNER" && DX=$X && DY=$Y
}
click_at() { xdotool mousemove $((DX + $1)) $((DY + $2)) click 1; sleep 0.3; }  # client x, y
overlay_height() { xwininfo -id "$overlay" | awk '/^ *Height:/ {print $2}'; }
overlay_taller_than() { test "$(overlay_height)" -gt "$1"; }  # measured on every try
designer_windows() { xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Designer .*' 2>/dev/null; }
designer_gone() { test -z "$(designer_windows)"; }

check "double click on the tray icon opens the designer" open_designer
check "client area 438 x 482" test "$WIDTH x $HEIGHT" = "438 x 482"
check "opens clear of the band ($(overlay_geometry))" clear_of_band "$DESIGNER"
check "titled with the theme it edits" test "$(xdotool getwindowname "$DESIGNER")" = "Designer — Default"
check "no taskbar entry" contains "$(xprop -id "$DESIGNER" _NET_WM_STATE)" _NET_WM_STATE_SKIP_TASKBAR
check "a tool window" contains "$(xprop -id "$DESIGNER" _NET_WM_WINDOW_TYPE)" _NET_WM_WINDOW_TYPE_UTILITY
for tab in 0 1 2; do
  click_at $((10 + 120 * tab + 60)) 22
  screenshot "tab$tab" "$DESIGNER" >/dev/null
done
click_at 70 22

# "Size Percent" from 28 to 50: the overlay band, shown while a tone plays,
# grows while the box is typed in.
sox -n -c 2 -r 48000 "$T/tone.wav" synth 30 sine 1000 vol 0.5
paplay "$T/tone.wav" &
TONE=$!
check "the overlay shows with the sound" wait_until 10 viewable "$overlay"
before=$(overlay_height)
click_at 375 115
xdotool key ctrl+a type 50
check "the overlay grows at once" wait_until 5 overlay_taller_than "$((before + 150))"
# "Style": the next entry of the list, "HorzLine Down".
click_at 300 58
xdotool key Down Return
sleep 0.3
check "nothing written before Save" cmp -s "$THEME" "$T/original.snt"

check "a second double click keeps one designer" open_designer
check "still one designer window" test "$(designer_windows | wc -l)" -eq 1
click_at 265 458   # Save
check "Save closes the designer" wait_until 5 designer_gone
check "alignPercent saved" grep -q 'alignPercent="50"' "$THEME"
check "style saved" grep -q " style=\"1\"" "$THEME"
check "untouched values kept" grep -q 'itemCount="48"' "$THEME"
saved=$(cat "$THEME")

check "reopened" open_designer
click_at 300 58
xdotool key Up Return
sleep 0.3
click_at 377 458   # Close
question=$(program_dialog)
check "Close with edits asks first" test -n "$question"
screenshot unsaved-question "$question" >/dev/null
xdotool key Tab space   # from Save to Discard
check "Discard closes the designer" wait_until 5 designer_gone
check "Discard leaves the file as saved" test "$(cat "$THEME")" = "$saved"
check "program still running" alive "$APP_PID"
kill "$TONE" 2>/dev/null; wait "$TONE" 2>/dev/null
test_end
