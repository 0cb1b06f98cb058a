#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On PipeWire the program speaks to the daemon itself, not through
# pipewire-pulse: the spectrum shows what the default sink plays and never the
# microphone (the default source there), it follows the default sink when the
# user switches outputs, it lets the sink suspend in silence, and it comes
# back by itself after the sound server restarted.
source "$(dirname "$0")/lib.sh"
# shellcheck source=/dev/null
source "$E2E_STATE/pipewire/client.env"
GRAPH="python3 $(dirname "$0")/pw_graph.py"

TONES=()
cleanup() {
  kill "${TONES[@]}" 2>/dev/null
  pactl set-default-sink pw_a 2>/dev/null
}
at_exit cleanup

recording_from() { [ "$($GRAPH linked-into "$APP_PID")" = "$1" ]; }
sink_state_is() { [ "$($GRAPH state "$1")" = "$2" ]; }
# pipewire-pulse lists every PipeWire client; its own carry client.api. The
# list always holds pactl's own, so an empty one proves nothing.
pulse_client_pids() {
  pactl list clients | awk '
    /^Client #/ { api = 0; pid = "" }
    /client\.api = "pipewire-pulse"/ { api = 1 }
    /application\.process\.id = / { pid = $3 }
    api && pid != "" { gsub(/"/, "", pid); print pid; api = 0 }'
}
not_a_pulse_client() {
  local pids
  pids=$(pulse_client_pids)
  [ -n "$pids" ] && ! grep -qx "$APP_PID" <<<"$pids"
}

# Context switches of the capture's thread so far; empty without it.
capture_thread_wakes() {
  local t
  for t in /proc/"$APP_PID"/task/*; do
    [ "$(cat "$t/comm" 2>/dev/null)" = sonalume-captur ] \
      && awk '/ctxt_switches/ {n += $2} END {print n}' "$t/status"
  done
}

tone() {  # seconds frequency sink
  play_tone "$@"
  TONES+=("$TONE_PID")
}
stop_tone() { kill "$TONE_PID"; wait "$TONE_PID" 2>/dev/null; }

xsetroot -solid "rgb:3c/3c/c8"
check "pw_mic is the default source" contains "$(pactl info)" "Default Source: pw_mic"
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "records the default sink's monitor natively" wait_until 5 recording_from pw_a
check "one capture stream" test "$($GRAPH streams "$APP_PID")" = 1
check "no client of pipewire-pulse" not_a_pulse_client
check "the microphone alone shows nothing" not wait_until 4 overlay_visible "$APP_PID"

tone 60 1000 pw_a
check "a tone into the default sink shows the overlay" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels default-sink)
check "bars drawn from it ($bars pixels)" test "$bars" -gt 1000
stop_tone
check "silence on the sink hides it, microphone or not" wait_until 5 not overlay_visible "$APP_PID"
# Our link is passive: the sink sleeps while the program listens.
check "the sink suspends in silence while the program runs" wait_until 10 sink_state_is pw_a suspended
before=$(capture_thread_wakes)
sleep 3
check "the capture thread sleeps meanwhile ($before, then $(capture_thread_wakes) switches)" \
  test -n "$before" -a "$(capture_thread_wakes)" = "$before"
tone 60 1000 pw_a
check "a tone after the suspend shows the overlay" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels after-suspend)
check "bars drawn after the suspend ($bars pixels)" test "$bars" -gt 1000
stop_tone
check "hidden again" wait_until 5 not overlay_visible "$APP_PID"

pactl set-default-sink pw_b
check "follows the new default sink within a second" wait_until 1 recording_from pw_b
tone 60 1000 pw_a
check "a tone on the old sink alone shows nothing" not wait_until 4 overlay_visible "$APP_PID"
tone 60 3000 pw_b
check "a tone on the new default shows the overlay" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels new-default)
check "bars drawn from it ($bars pixels)" test "$bars" -gt 1000
kill "${TONES[@]}" 2>/dev/null
TONES=()
pactl set-default-sink pw_a
check "back on pw_a" wait_until 2 recording_from pw_a
check "hidden in silence" wait_until 5 not overlay_visible "$APP_PID"

check "the sound server restarts" bash "$(dirname "$0")/pipewire.sh" restart "$E2E_STATE"
tone 60 1000 pw_a
check "bars again within 3 s of the next tone" wait_until 3 overlay_visible "$APP_PID"
bars=$(bar_pixels after-restart)
check "bars drawn after the restart ($bars pixels)" test "$bars" -gt 1000
check "records pw_a again" wait_until 2 recording_from pw_a
stop_tone

check "no notice about sound" test -z "$(managed_windows "$APP_PID")"
check "program still running" alive "$APP_PID"
test_end
