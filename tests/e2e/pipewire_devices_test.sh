#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sound-source choices on PipeWire, spoken natively: a chosen output and a
# chosen input are recorded; a chosen output that goes away is stood in for
# by the default output and returns with it; a default sink that is removed
# gives way to the next default.
source "$(dirname "$0")/lib.sh"
# shellcheck source=/dev/null
source "$E2E_STATE/pipewire/client.env"
GRAPH="python3 $(dirname "$0")/pw_graph.py"

SINK=pw_extra
MODULE=
TONES=()
load_sink() {
  MODULE=$(pactl load-module module-null-sink sink_name=$SINK rate=48000 channels=2 \
    sink_properties=node.description=Extra_output)
}
cleanup() {
  kill "${TONES[@]}" 2>/dev/null
  [ -n "$MODULE" ] && pactl unload-module "$MODULE" 2>/dev/null
  pactl set-default-sink pw_a 2>/dev/null
}
at_exit cleanup
recording_from() { [ "$($GRAPH linked-into "$APP_PID")" = "$1" ]; }
tone() { play_tone 60 "$1" "$2"; TONES+=("$TONE_PID"); }
stop_tones() { kill "${TONES[@]}" 2>/dev/null; TONES=(); }
settings() { write_utf16_settings "[Root]\nisFirstRun=0\n$1UpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1"; }
restart_with() {  # settings lines
  if [ -n "${APP_PID:-}" ]; then kill -TERM "$APP_PID"; wait_exit "$APP_PID" 10; fi
  settings "$1"
  start_app
  check "program up" wait_until 10 tray_icon_window "$APP_PID"
}

xsetroot -solid "rgb:3c/3c/c8"
load_sink
check "extra sink loaded" test -n "$MODULE"

# The microphone stand-in (a 440 Hz test source) chosen: it shows.
restart_with 'SoundSource=pw_mic\n'
check "records the chosen input" wait_until 5 recording_from pw_mic
check "the chosen microphone shows" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels chosen-input)
check "bars drawn from it ($bars pixels)" test "$bars" -gt 1000

# A chosen output, away and back.
restart_with "SoundSource=$SINK\n"
check "records the chosen output's monitor" wait_until 5 recording_from $SINK
tone 1000 pw_a
check "the default output's tone alone shows nothing" not wait_until 3 overlay_visible "$APP_PID"
tone 3000 $SINK
check "the chosen output's tone shows" wait_until 8 overlay_visible "$APP_PID"
stop_tones
pactl unload-module "$MODULE"; MODULE=
check "away: the default output stands in" wait_until 3 recording_from pw_a
tone 1000 pw_a
check "and shows" wait_until 8 overlay_visible "$APP_PID"
stop_tones
check "hidden in silence" wait_until 5 not overlay_visible "$APP_PID"
load_sink
check "back: recorded again" wait_until 3 recording_from $SINK
tone 1000 pw_a
check "then the default output's tone shows nothing" not wait_until 3 overlay_visible "$APP_PID"
stop_tones

# The default sink removed: the next default is followed.
restart_with ''
pactl set-default-sink $SINK
check "follows the extra sink as the default" wait_until 3 recording_from $SINK
pactl unload-module "$MODULE"; MODULE=
check "removed: follows the next default" wait_until 3 sh -c "$GRAPH linked-into $APP_PID | grep -qx 'pw_[ab]'"
next=$($GRAPH linked-into "$APP_PID")
tone 1000 "$next"
check "a tone on it ($next) shows" wait_until 8 overlay_visible "$APP_PID"
stop_tones

check "no notice about sound" test -z "$(managed_windows "$APP_PID")"
check "program still running" alive "$APP_PID"
test_end
