#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Delay from a tone's start to the mapped overlay, on PulseAudio and on
# PipeWire (which the program speaks natively; the tones come through
# pipewire-pulse), as the median of several tones each; also
# whether the default sink suspends while the program records, with and
# without sound.
#   bench/tone_to_overlay.sh [build-dir] [tones]    (needs what scripts/test installs)
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../build}
TONES=${2:-10}
# shellcheck source=bench/lib.sh
source "$HERE/lib.sh"
trap 'bash "$HERE/../tests/e2e/pipewire.sh" stop "$STATE/session"; stop_bench_session' EXIT

start_bench_session || exit 1
bash "$HERE/../tests/e2e/pipewire.sh" start "$STATE/session" >/dev/null || exit 1
PULSEAUDIO_SERVER=$PULSE_SERVER

# The overlay window exists from the first tone on: look it up once, so a
# poll is one xwininfo (a few ms) and not a window search.
overlay() { xdotool search --name '^Sonalume Spectrum$' 2>/dev/null | head -n 1; }
shown() { xwininfo -id "$OVERLAY" 2>/dev/null | grep -q IsViewable; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One sound server: the program records it; TONES tones of 1 s, each from a
# silent, hidden overlay, timed to the overlay's map event.
measure() {  # label, default sink
  local label=$1 sink=$2 delays=() i delay app quiet_state playing_state=""
  "$APP" >"$STATE/app-$label.log" 2>&1 &
  app=$!
  bench_started "$app"
  sleep 3
  quiet_state=$(sink_state "$sink")
  sox -n -c 2 -r 48000 -t wav - synth 1 sine 1000 vol 0.5 2>/dev/null | paplay
  OVERLAY=$(overlay)
  [ -n "$OVERLAY" ] || { echo "$label: no overlay after a tone"; kill -TERM "$app"; return 1; }
  for i in $(seq "$TONES"); do
    local deadline=$((SECONDS + 5))
    while shown && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
    sleep 1
    [ "$i" = 1 ] && (sleep 0.8; sink_state "$sink" >"$STATE/playing-state") &
    delay=$(tone_to_map_ms "$OVERLAY")
    [ -n "$delay" ] || { echo "$label: the overlay did not show within 5 s of tone $i"; kill -TERM "$app"; return 1; }
    delays+=("$delay")
    [ "$i" = 1 ] && playing_state=$(cat "$STATE/playing-state")
  done
  kill -TERM "$app"; wait "$app" 2>/dev/null
  sleep 1
  echo "$label: tone to overlay median $(printf '%s\n' "${delays[@]}" | median) ms" \
    "(each: ${delays[*]}); sink while recording: $quiet_state silent, $playing_state playing," \
    "$(sink_state "$sink") after the program ended"
}

status=0
measure pulseaudio ci_sink || status=1
# shellcheck source=/dev/null
source "$STATE/session/pipewire/client.env"
measure pipewire pw_a || status=1
PULSE_SERVER=$PULSEAUDIO_SERVER
exit $status
