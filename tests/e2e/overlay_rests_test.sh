#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Music with short rests (0.6 s of sound, 0.4 s of silence): the overlay stays
# mapped through every rest, and once the music ends it stays for the hold
# (HideDelay, 1500 ms by default), fades out by the window's opacity and
# unmaps. Sound fades it in again, up to full opacity.
source "$(dirname "$0")/lib.sh"
WATCH="python3 $(dirname "$0")/map_watch.py"

cleanup() {
  kill "${TONE_PID:-}" "${WATCH_PID:-}" "${OPACITY_PID:-}" 2>/dev/null
}
at_exit cleanup

# The window's opacity as the compositor reads it, every few milliseconds
# ("none" without the property, which means fully opaque).
watch_opacity() {  # window, log
  while :; do
    xprop -id "$1" -notype _NET_WM_WINDOW_OPACITY 2>/dev/null \
      | awk -F' = ' '{print ($2 == "" ? "none" : $2)}'
  done >"$2"
}
full_opacity() {
  local v; v=$(xprop -id "$1" -notype _NET_WM_WINDOW_OPACITY 2>/dev/null | awk -F' = ' '{print $2}')
  [ -z "$v" ] || [ "$v" = 4294967295 ]
}
overlay_made_and_hidden() { local w; w=$(overlay_of "$APP_PID") && [ -n "$w" ] && ! viewable "$w"; }
ms_between() { python3 -c "print(round(($2 - $1) * 1000))"; }

# "Fall slowdown" at 100 and no peak blocks: what shows in the hold is the bars.
mkdir -p "$APP_DATA/Themes/Slow Fall"
sed 's/isDisplayBlock="true"/isDisplayBlock="false" gravity="100"/' \
  "$T/program/Res/Themes/Default/theme.snt" >"$APP_DATA/Themes/Slow Fall/theme.snt"
write_utf16_settings '[Root]\nisFirstRun=0\nThemeName=Slow Fall'
export QT_LOGGING_RULES="sonalume.spectrum.debug=true"
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
play_tone 1
check "a tone shows the overlay" wait_until 8 overlay_visible "$APP_PID"
OVERLAY=$(overlay_of "$APP_PID")
wait "$TONE_PID"
check "then it hides" wait_until 6 not overlay_visible "$APP_PID"

# Five bars of music (5 s), watched from before the first sound to past the hold after it.
$WATCH "$OVERLAY" 9 >"$T/rests.log" &
WATCH_PID=$!
wait_until 5 grep -q ready "$T/rests.log"
sox -n -c 2 -r 48000 -t wav - synth 0.6 sine 1000 vol 0.5 pad 0 0.4 repeat 4 2>/dev/null | paplay &
TONE_PID=$!
check "the music shows the overlay" wait_until 5 overlay_visible "$APP_PID"
check "faded in to full opacity" wait_until 2 full_opacity "$OVERLAY"
wait "$TONE_PID"
# paplay ends after the last rest: the sound stopped 0.4 s before.
ended=$(python3 -c "print($(date +%s.%N) - 0.4)")
watch_opacity "$OVERLAY" "$T/opacity.log" &
OPACITY_PID=$!
sleep 0.6
hold_shot=$(screenshot rests-hold)
window_geometry "$OVERLAY"
desktop=$(python3 "$(dirname "$0")/image_tool.py" pixel "$hold_shot" 5 $((Y - 5)) | tr ' ' ',')
read -r _ top < <(python3 "$(dirname "$0")/image_tool.py" tallest "$hold_shot" "$X" "$Y" "$WIDTH" "$HEIGHT" "$desktop" 6)
wait_exit "$WATCH_PID" 10
kill "$OPACITY_PID" 2>/dev/null; wait "$OPACITY_PID" 2>/dev/null; OPACITY_PID=
cp "$T/rests.log" "$T/opacity.log" "$ARTIFACTS/"

maps=$(grep -c ' map event' "$T/rests.log")
unmaps=$(grep -c ' unmap event' "$T/rests.log")
unmapped=$(awk '$2 == "unmap" && $3 == "event" {print $1; exit}' "$T/rests.log")
check "mapped once for the whole music ($maps map events)" test "$maps" -eq 1
check "unmapped once, after it ($unmaps unmap events)" test "$unmaps" -eq 1
check "unmapped after the music" test -n "$unmapped"
if [ -n "$unmapped" ]; then
  # paplay ends when its last sample was played; the capture lags it a little.
  after=$(ms_between "$ended" "$unmapped")
  echo "unmapped $after ms after the last sound"
  check "not before the hold and the fade ($after ms)" test "$after" -ge 1500
  check "soon after them ($after ms)" test "$after" -le 2600
fi
check "1 s after the music the bars are still falling (tallest $((HEIGHT - top)) of $HEIGHT)" \
  test $((HEIGHT - top)) -ge 20
steps=$(grep -Ev '^(none|4294967295|)$' "$T/opacity.log" | sort -u | wc -l)
check "faded by opacity steps ($steps levels between clear and opaque)" test "$steps" -ge 2

# HideDelay 0: the overlay hides at once, as it always did.
kill -TERM "$APP_PID"; exits_cleanly "$APP_PID"
write_utf16_settings '[Root]\nisFirstRun=0\nHideDelay=0'
start_app
check "program up again" wait_until 10 tray_icon_window "$APP_PID"
# Shown at start, it hides at the first tick of silence.
check "hidden in the silence after start" wait_until 5 overlay_made_and_hidden
play_tone 1
check "a tone shows the overlay" wait_until 8 overlay_visible "$APP_PID"
OVERLAY=$(overlay_of "$APP_PID")
$WATCH "$OVERLAY" 5 --until-unmap >"$T/nodelay.log" &
WATCH_PID=$!
wait_until 5 grep -q ready "$T/nodelay.log"
wait "$TONE_PID"
ended=$(date +%s.%N)
wait_exit "$WATCH_PID" 8
unmapped=$(awk '$2 == "unmap" {print $1; exit}' "$T/nodelay.log")
check "without a hold it unmaps" test -n "$unmapped"
if [ -n "$unmapped" ]; then
  after=$(ms_between "$ended" "$unmapped")
  check "within 400 ms of the tone's end ($after ms)" test "$after" -le 400
fi
check "program still running" alive "$APP_PID"
test_end
