#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The current theme edited in a text editor shows within a second: written in
# place or renamed over the old file (as many editors save). A file that makes
# no theme leaves the last good look, without a word, until it is fixed; an
# open designer without edits of its own follows the file too.
source "$(dirname "$0")/lib.sh"

THEME=$APP_DATA/Themes/Default/theme.snt
xsetroot -solid "rgb:3c/3c/c8"
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "the theme is in place" wait_until 10 test -f "$THEME"
play_tone 60
TONE=$TONE_PID
at_exit 'kill "${TONE:-}" 2>/dev/null'
check "a tone shows the overlay" wait_until 8 overlay_visible "$APP_PID"
OVERLAY=$(overlay_of "$APP_PID")
overlay_height() { xwininfo -id "$OVERLAY" | awk '/^ *Height:/ {print $2}'; }
read -r _ _ _ area_h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
height_for() { python3 -c "print(round($area_h*$1/100))"; }
percent=$(theme_number "$THEME" alignPercent)
check "the band as the file has it" test "$(overlay_height)" = "$(height_for "$percent")"
screenshot reload-before >/dev/null

# Within a second of the save (the time an xwininfo takes aside).
shows_within_1_s() {  # alignPercent
  local start h
  start=$(date +%s%N)
  while [ $((($(date +%s%N) - start) / 1000000)) -lt 1000 ]; do
    h=$(overlay_height)
    [ "$h" = "$(height_for "$1")" ] && { echo "shown after $((($(date +%s%N) - start) / 1000000)) ms"; return 0; }
  done
  echo "height $h, wanted $(height_for "$1")"
  return 1
}

sed -i 's/alignPercent="[0-9]*"/alignPercent="50"/' "$THEME"  # sed -i renames a new file over it
check "an edit saved by renaming shows within a second" shows_within_1_s 50
bars=$(bar_pixels reload-renamed)
check "bars drawn in the reloaded band ($bars pixels)" test "$bars" -gt 1000
python3 - "$THEME" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read().replace('alignPercent="50"', 'alignPercent="40"')
with open(path, "r+", encoding="utf-8") as f:  # written in place, same file
    f.seek(0); f.write(text); f.truncate()
PY
check "an edit written in place shows within a second" shows_within_1_s 40

cp "$THEME" "$T/good.snt"
printf '<?xml version="1.0"?>\n<theme>\n\t<spectrum alignPercent="25" ' > "$THEME"
sleep 1.5
check "a file that does not parse keeps the last good band" test "$(overlay_height)" = "$(height_for 40)"
check "and shows no message" test -z "$(managed_windows "$APP_PID")"
sed 's/alignPercent="40"/alignPercent="25"/' "$T/good.snt" > "$THEME"
check "parsing again, it shows" shows_within_1_s 25
screenshot reload-after >/dev/null

# The designer's "Size Percent" box as it reads, copied out through the
# clipboard (selecting and copying edits nothing).
designer_percent_is() {  # value
  window_geometry "$DESIGNER" || return 1
  xdotool mousemove $((X + 70)) $((Y + 22)) click 1   # the Spectrum tab
  xdotool mousemove $((X + 375)) $((Y + 115)) click 1
  xdotool key ctrl+a ctrl+c
  sleep 0.2
  test "$(xclip -o -selection clipboard 2>/dev/null)" = "$1"
}

icon=$(tray_icon_window "$APP_PID")
# shellcheck disable=SC2046
xdotool mousemove $(window_center "$icon") click --repeat 2 --delay 80 1
DESIGNER=$(titled_window "$APP_PID" "Designer .*")
check "designer opens" test -n "$DESIGNER"
if [ -n "$DESIGNER" ]; then
  sleep 0.5
  sed -i 's/alignPercent="25"/alignPercent="30"/' "$THEME"
  check "with no unsaved edits the overlay follows the file" shows_within_1_s 30
  check "and the designer shows the file's value" wait_until 3 designer_percent_is 30
  check "which it holds as no edit: nothing written" grep -q 'alignPercent="30"' "$THEME"
fi
check "program still running" alive "$APP_PID"
test_end
