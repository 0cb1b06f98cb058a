#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a Wayland desktop (sway, the program's windows on XWayland): a tone shows
# the spectrum on the bottom band of the output's usable area, clear of
# swaybar and above a fullscreen window; clicks pass through it to the native
# window below, whose focus it never takes; a left or a right click on the
# program's icon in swaybar opens its menu at the pointer.
# Runs inside the desktop's namespaces: sway_session.sh run STATE_DIR bash THIS.
source "$(dirname "$0")/lib.sh"
IMG="python3 $(dirname "$0")/image_tool.py"
DESKTOP=60,60,200     # the output's background
BAR=0,0,0             # swaybar's background

shot() { grim "$ARTIFACTS/$1.png" && echo "$ARTIFACTS/$1.png"; }
# Pixels of a screenshot's area that match a colour; fails (printing nothing)
# when there is no screenshot or no count, so that a check built on it fails.
count_px() {  # shot x y w h colour tol
  local n
  [ -s "${1:-}" ] || { echo "no screenshot" >&2; return 1; }
  n=$($IMG count "$@") && [[ $n =~ ^[0-9]+$ ]] || { echo "no count from $1" >&2; return 1; }
  echo "$n"
}
shot_area() { grim -g "$2,$3 ${4}x$5" "$ARTIFACTS/$1.png"; }   # name x y w h

click() {  # x y button
  swaymsg -q seat seat0 cursor set "$1" "$2"
  swaymsg -q seat seat0 cursor press "$3"
  swaymsg -q seat seat0 cursor release "$3"
}
# Screenshots show the pointer: it waits in the output's last pixel, where at
# most a corner of its image shows (on the band: checks there allow for it).
park_pointer() { swaymsg -q seat seat0 cursor set 100000 100000; }
POINTER_PIXELS=16

focused_window() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused"):
        print(n["id"], n.get("app_id") or n.get("name"))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}

# The usable area (the output less swaybar's exclusive zone) as UX UY UW UH.
read -r UX UY UW UH < <(swaymsg -t get_workspaces | python3 -c '
import json, sys
r = next(w for w in json.load(sys.stdin) if w["focused"])["rect"]
print(r["x"], r["y"], r["width"], r["height"])')
percent=$(default_band_percent)
BAND_H=$(python3 -c "print(round($UH * $percent / 100))")
BAND_Y=$((UY + UH - BAND_H))
echo "usable area ${UW}x$UH+$UX+$UY, band ${UW}x$BAND_H+$UX+$BAND_Y"

park_pointer
# Every request on the overlay's own Wayland connection goes to the log,
# damage included (the program's windows are on XWayland).
WAYLAND_DEBUG=client start_app

# The tray icon: the only thing swaybar draws at its right end (no status line).
icon_found() {
  local s
  s=$(shot bar)
  read -r IX IY IW IH < <($IMG extent "$s" $((UW - 200)) 0 200 "$UY" "$BAR" 8)
  [ -n "${IX:-}" ]
}
check "tray icon in swaybar" wait_until 15 icon_found
IX=$((UW - 200 + IX))
ICON_X=$((IX + IW / 2)) ICON_Y=$((IY + IH / 2))
echo "tray icon ${IW}x$IH+$IX+$IY"
quiet=$(shot quiet)
band_empty() { local n; n=$(count_px "$quiet" "$UX" "$BAND_Y" "$UW" "$BAND_H" "$DESKTOP" 6) && [ "$n" -ge $((UW * BAND_H - POINTER_PIXELS)) ]; }
check "nothing on the band while silent" band_empty

play_tone 60
bars_shown() {  # a screenshot (TONE_SHOT) with at least 1000 bar pixels on the band
  local n
  TONE_SHOT=$(shot tone) && n=$(count_px "$TONE_SHOT" "$UX" "$BAND_Y" "$UW" "$BAND_H" "$DESKTOP" 6) \
    && [ $((UW * BAND_H - n)) -gt 1000 ]
}
check "a tone shows bars on the band" wait_until 10 bars_shown
# After the first frame, each commit damages only what changed: bars, not the band.
sleep 1
damage_sizes=$(grep -o 'damage_buffer([0-9]*, [0-9]*, [0-9]*, [0-9]*)' "$T/app.log" \
  | sed 's/.*(\(.*\))/\1/; s/,//g' | awk '{print $3 * $4}')
whole=$(grep -c . <<<"$damage_sizes")
partial=$(awk -v band=$((UW * BAND_H)) '$1 < band / 2' <<<"$damage_sizes" | grep -c .)
check "commits damage only what changed ($partial of $whole damage rectangles under half the band)" \
  test "$partial" -gt $((whole / 2))
read -r _ top _ _ < <($IMG extent "$TONE_SHOT" "$UX" "$UY" "$UW" "$UH" "$DESKTOP" 6)
check "nothing drawn above the band (topmost bar pixel at y=$((UY + ${top:-0})), band from $BAND_Y)" \
  test "$((UY + ${top:-0}))" -ge "$BAND_Y"
# Clear pixels show the desktop: a pure tone leaves most of the band's top empty.
desktop_between_bars() { local n; n=$(count_px "$TONE_SHOT" "$UX" "$BAND_Y" "$UW" 40 "$DESKTOP" 6) && [ "$n" -gt $((UW * 40 / 2)) ]; }
check "desktop colour between the bars" desktop_between_bars
convert "$quiet" -crop "${UW}x$UY+0+0" +repage "$T/bar-quiet.png"
convert "$TONE_SHOT" -crop "${UW}x$UY+0+0" +repage "$T/bar-tone.png"
changed=$(compare -metric AE -fuzz 3% "$T/bar-quiet.png" "$T/bar-tone.png" null: 2>&1)
check "swaybar untouched ($changed pixels changed)" test "$changed" = 0
# A layer surface, not an X11 window: no window of the program shows on the band.
on_band=""
for win in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
  window_geometry "$win"
  [ $((Y + HEIGHT)) -gt "$BAND_Y" ] && on_band+="$(printf '0x%x' "$win") ${WIDTH}x$HEIGHT+$X+$Y "
done
check "the spectrum is no X11 window (found: ${on_band:-none})" test -z "$on_band"

# A native Wayland window under the band, focused; a click on the band reaches it.
stdbuf -oL wev > "$T/wev.log" 2>&1 &
WEV_PID=$!
check "wev window up" wait_until 10 sh -c 'swaymsg -t get_tree | grep -q "\"app_id\": \"wev\""'
swaymsg -q '[app_id="wev"] floating enable, resize set 600 400, move absolute position 660 680, focus'
sleep 0.5
before=$(focused_window)
click 960 1060 button1
check "a click on the band reaches the window below" \
  wait_until 3 grep -q "button: 272 (left), state: 1 (pressed)" "$T/wev.log"
after=$(focused_window)
check "focus stays with that window ($before -> $after)" test "$before" = "$after"
check "and it was the window below" contains "$before" wev

# The overlay layer stays above a fullscreen window: the tallest bar of the
# tone shows there in its own colour.
read -r peak_x peak_top < <($IMG tallest "$TONE_SHOT" "$UX" "$BAND_Y" "$UW" "$BAND_H" "$DESKTOP" 6)
bar_colour=$($IMG pixel "$TONE_SHOT" "$peak_x" $((BAND_Y + peak_top + 4)) | tr ' ' ',')
# A pure tone can repeat a frame for a tick, which hides the spectrum for
# that tick: look a few times.
peak_over_window() {
  local full
  local full uncovered peak
  full=$(shot fullscreen) || return 1
  # The window covers the output once the client has drawn at its new size.
  uncovered=$(count_px "$full" 0 0 "$UW" 300 "$DESKTOP" 6) && [ "$uncovered" -eq 0 ] \
    && peak=$(count_px "$full" $((peak_x - 8)) "$BAND_Y" 16 "$BAND_H" "$bar_colour" 24) && [ "$peak" -gt 100 ]
}
swaymsg -q '[app_id="wev"] fullscreen enable'
park_pointer
check "bars over a fullscreen window (colour $bar_colour at x=$peak_x)" wait_until 5 peak_over_window
swaymsg -q '[app_id="wev"] fullscreen disable'
kill "$TONE_PID" "$WEV_PID" 2>/dev/null

# The icon in swaybar: the right button opens the menu, next to the pointer;
# the left one hides the spectrum, and shows it again, as on every tray.
menu_open() { menu=$(popup_windows "$APP_PID" | head -n 1); [ -n "$menu" ]; }
click "$ICON_X" "$ICON_Y" button3
check "button3 on the tray icon opens the menu" wait_until 5 menu_open
if [ -n "$menu" ]; then
  window_geometry "$menu"
  shot_area "menu-button3" "$X" "$Y" "$WIDTH" "$HEIGHT"
  dx=$(( ICON_X < X ? X - ICON_X : (ICON_X > X + WIDTH ? ICON_X - X - WIDTH : 0) ))
  dy=$(( ICON_Y < Y ? Y - ICON_Y : (ICON_Y > Y + HEIGHT ? ICON_Y - Y - HEIGHT : 0) ))
  check "menu at the pointer (${WIDTH}x$HEIGHT+$X+$Y, pointer $ICON_X,$ICON_Y)" \
    test $((dx + dy)) -le 30
  xdotool key Escape
  check "Escape closes the menu" wait_until 5 sh -c "! xwininfo -id $menu | grep -q IsViewable"
fi
click "$ICON_X" "$ICON_Y" button1
check "button1 on the tray icon hides the spectrum" wait_until 5 setting_is SpectrumHidden 1
check "and opens no menu" not menu_open
sleep 1
click "$ICON_X" "$ICON_Y" button1
check "button1 again shows it" wait_until 5 setting_is SpectrumHidden 0
check "program still running" alive "$APP_PID"
test_end
