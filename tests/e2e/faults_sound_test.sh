#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The spectrum follows the default output: a second sink made default while a
# tone plays into it brings up its bars, silence on the old sink does not hide
# them, and when the followed sink goes away the spectrum moves on to the new
# default. (A sound server that dies and comes back is in overlay_test.sh.)
source "$(dirname "$0")/lib.sh"

SECOND_MODULE=$(pactl load-module module-null-sink sink_name=faults_sink rate=48000 channels=2)
TONES=()
cleanup() {
  kill "${TONES[@]}" 2>/dev/null
  pactl set-default-sink ci_sink 2>/dev/null
  [ -n "${SECOND_MODULE:-}" ] && pactl unload-module "$SECOND_MODULE" 2>/dev/null
}
at_exit cleanup

# Shown in at least three of four looks over $1 seconds: a pure tone can
# repeat a frame for one tick, which hides the overlay for that tick.
shown_mostly() {
  local looks=0 seen=0 end=$((SECONDS + $1))
  while [ $SECONDS -lt $end ]; do
    looks=$((looks + 1))
    overlay_visible "$APP_PID" && seen=$((seen + 1))
    sleep 0.2
  done
  [ $((seen * 4)) -ge $((looks * 3)) ]
}

xsetroot -solid "rgb:3c/3c/c8"
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "second sink loaded" test -n "$SECOND_MODULE"

play_tone 90 1000 faults_sink
TONES+=("$TONE_PID")
check "a tone into a sink that is not the default shows nothing" not wait_until 3 overlay_visible "$APP_PID"

pactl set-default-sink faults_sink
check "made default, its tone shows the overlay" wait_until 8 overlay_visible "$APP_PID"
check "the overlay stays while the old sink is silent" shown_mostly 3
bars=$(bar_pixels new-default)
check "bars drawn from the new default's tone ($bars pixels)" test "$bars" -gt 1000

pactl set-default-sink ci_sink
check "back on the silent sink, the overlay hides" wait_until 5 not overlay_visible "$APP_PID"

# The followed sink disappears while the old one plays: the server falls back
# to the old sink as default, and the spectrum follows it.
pactl set-default-sink faults_sink
check "following the second sink again" wait_until 8 overlay_visible "$APP_PID"
play_tone 60 3000 ci_sink
TONES+=("$TONE_PID")
pactl unload-module "$SECOND_MODULE"
check "the server fell back to the first sink" wait_until 5 sh -c '[ "$(pactl get-default-sink)" = ci_sink ]'
sleep 1
check "the spectrum follows the fallback sink" wait_until 8 overlay_visible "$APP_PID"
# The server moves the streams of the sink it removed onto the fallback and
# wakes that sink: its sound may pause for up to a second meanwhile.
sleep 1.5
check "and keeps showing it" shown_mostly 3
bars=$(bar_pixels fallback-sink)
check "bars drawn from the fallback sink's tone ($bars pixels)" test "$bars" -gt 1000
check "no notice about the lost sink" test -z "$(managed_windows "$APP_PID")"
check "program still running" alive "$APP_PID"
test_end
