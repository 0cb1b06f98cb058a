#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On PipeWire (through pipewire-pulse) the spectrum shows what the default
# sink plays and never the microphone, which is the default source there, and
# it follows the default sink when the user switches outputs.
source "$(dirname "$0")/lib.sh"
# shellcheck source=/dev/null
source "$E2E_STATE/pipewire/client.env"

TONES=()
cleanup() {
  kill "${TONES[@]}" 2>/dev/null
  pactl set-default-sink pw_a 2>/dev/null
}
at_exit cleanup

# The source that the program's record stream is on, by name.
recorded_source() {
  local index
  index=$(pactl list source-outputs | awk -v pid="\"$APP_PID\"" '
    /^Source Output #/ { source = "" }
    /^\tSource: / { source = $2 }
    /application\.process\.id = / && $3 == pid { print source; exit }')
  [ -n "$index" ] && pactl list short sources | awk -v i="$index" '$1 == i { print $2 }'
}
recording_from() { [ "$(recorded_source)" = "$1" ]; }

tone() {  # seconds frequency sink
  play_tone "$@"
  TONES+=("$TONE_PID")
}

xsetroot -solid "rgb:3c/3c/c8"
check "pw_mic is the default source" contains "$(pactl info)" "Default Source: pw_mic"
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "records the default sink's monitor" wait_until 5 recording_from pw_a.monitor
check "the microphone alone shows nothing" not wait_until 4 overlay_visible "$APP_PID"

tone 60 1000 pw_a
check "a tone into the default sink shows the overlay" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels default-sink)
check "bars drawn from it ($bars pixels)" test "$bars" -gt 1000
kill "$TONE_PID"
check "silence on the sink hides it, microphone or not" wait_until 5 not overlay_visible "$APP_PID"

pactl set-default-sink pw_b
check "follows the new default sink" wait_until 5 recording_from pw_b.monitor
tone 60 1000 pw_a
check "a tone on the old sink alone shows nothing" not wait_until 4 overlay_visible "$APP_PID"
tone 60 3000 pw_b
check "a tone on the new default shows the overlay" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels new-default)
check "bars drawn from it ($bars pixels)" test "$bars" -gt 1000

check "no notice about sound" test -z "$(managed_windows "$APP_PID")"
check "program still running" alive "$APP_PID"
test_end
