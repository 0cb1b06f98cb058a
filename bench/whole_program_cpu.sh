#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-program cost, side by side: Sonalume (Default theme, 25 ms poll) and
# cava (48 bars, 40 fps, raw output to /dev/null, drawing nothing) capture
# the same music at the same time on one private 1920x1080 desktop. Over the
# same window it prints each one's CPU, the X server's and the compositor's,
# both programs' peak resident memory, the delay from a tone's start to the
# visible overlay, and both programs' CPU in silence; before cava starts, the
# program alone in silence with the sink suspended: its CPU and wake-ups.
#   bench/whole_program_cpu.sh [--no-compositor] [--smoke] [build-dir]
#     --no-compositor  the compositor is ended first: the overlay is shaped
#     --smoke          a few seconds in all, for CI: only that it runs
#   BENCH_SECONDS (default 30) music, BENCH_SILENCE_SECONDS (default 10) silence
# Needs cava and what scripts/test installs.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
COMPOSITOR=1
SMOKE=0
while [ $# -gt 0 ]; do
  case $1 in
    --no-compositor) COMPOSITOR=0 ;;
    --smoke) SMOKE=1 ;;
    *) break ;;
  esac
  shift
done
BUILD=${1:-$HERE/../build}
MUSIC_SECONDS=${BENCH_SECONDS:-30}
SILENCE_SECONDS=${BENCH_SILENCE_SECONDS:-10}
TONES=5
if [ $SMOKE = 1 ]; then MUSIC_SECONDS=3; SILENCE_SECONDS=1; TONES=1; fi
# shellcheck source=bench/lib.sh
source "$HERE/lib.sh"
trap stop_bench_session EXIT

command -v cava >/dev/null || { echo "cava is not installed (apt-get install cava)"; exit 1; }
start_bench_session || exit 1
session_pid() { awk -v n="$1" '$1 == n {print $2}' "$STATE/session/pids"; }
XVFB=$(session_pid xvfb)
PICOM=$(session_pid picom)
if [ $COMPOSITOR = 0 ]; then
  # The session's own compositor, ended by its id; the program sees it go.
  kill "$PICOM"
  PICOM=
  sleep 1
fi

"$APP" >"$STATE/app.log" 2>&1 &
APP_PID=$!
bench_started "$APP_PID"
sleep 3
kill -0 "$APP_PID" 2>/dev/null || { echo "the program did not start"; cat "$STATE/app.log"; exit 1; }

# Delay from a tone's start to the overlay's map, each from a hidden
# overlay; a first tone makes the window.
overlay() { xdotool search --name '^Sonalume Spectrum$' 2>/dev/null | head -n 1; }
sox -n -c 2 -r 48000 -t wav - synth 1 sine 1000 vol 0.5 2>/dev/null | paplay
W=$(overlay)
[ -n "$W" ] || { echo "no overlay window after a tone"; cat "$STATE/app.log"; exit 1; }
delays=()
for _ in $(seq "$TONES"); do
  sleep 1.5
  delay=$(tone_to_map_ms "$W")
  [ -n "$delay" ] || { echo "the overlay did not show within 5 s of a tone"; cat "$STATE/app.log"; exit 1; }
  delays+=("$delay")
done

# The program alone in silence, the output device left to suspend as on a
# desktop: what it costs to leave running, and how often it wakes.
for _ in $(seq 120); do [ "$(sink_state ci_sink)" = SUSPENDED ] && break; sleep 0.1; done
sink_before=$(sink_state ci_sink)
ticks0=$(cpu_ticks "$APP_PID"); wakes0=$(wake_count "$APP_PID"); t0=$(date +%s%N)
sleep "$SILENCE_SECONDS"
ticks1=$(cpu_ticks "$APP_PID"); wakes1=$(wake_count "$APP_PID"); t1=$(date +%s%N)
alone_cpu=$(python3 -c "print(f'{($ticks1 - $ticks0) / $(getconf CLK_TCK) / (($t1 - $t0) / 1e9) * 100:.2f}')")
alone_wakes=$(python3 -c "print(f'{($wakes1 - $wakes0) / (($t1 - $t0) / 1e9):.1f}')")
sink_after=$(sink_state ci_sink)

cat > "$STATE/cava.conf" <<CONF
[general]
framerate = 40
bars = 48
[input]
method = pulse
source = ci_sink.monitor
[output]
method = raw
raw_target = /dev/null
data_format = binary
CONF
cava -p "$STATE/cava.conf" >/dev/null 2>&1 &
CAVA=$!
bench_started "$CAVA"
sleep 2.5 # the last tone's overlay hides meanwhile

# CPU of each id while "${WINDOW[@]}" runs, in % of one core, one a line.
ticks=$(getconf CLK_TCK)
cpu_over() {  # pids...
  local pids=("$@") before=() after=() t0 t1 i
  for i in "${!pids[@]}"; do before[i]=$(cpu_ticks "${pids[i]}" 2>/dev/null || echo 0); done
  t0=$(date +%s%N)
  "${WINDOW[@]}"
  t1=$(date +%s%N)
  for i in "${!pids[@]}"; do after[i]=$(cpu_ticks "${pids[i]}" 2>/dev/null || echo 0); done
  for i in "${!pids[@]}"; do
    python3 -c "print(f'{(${after[i]} - ${before[i]}) / $ticks / (($t1 - $t0) / 1e9) * 100:.2f}')"
  done
}
watched=("$APP_PID" "$CAVA" "$XVFB")
[ -n "$PICOM" ] && watched+=("$PICOM")

WINDOW=(sleep "$SILENCE_SECONDS")
mapfile -t quiet < <(cpu_over "${watched[@]}")
WINDOW=(music "$MUSIC_SECONDS")
mapfile -t busy < <(cpu_over "${watched[@]}")

kill -0 "$APP_PID" 2>/dev/null || { echo "the program ended"; cat "$STATE/app.log"; exit 1; }
rss=$(awk '/VmHWM/ {print $2}' "/proc/$APP_PID/status")
cava_rss=$(awk '/VmHWM/ {print $2}' "/proc/$CAVA/status")
ratio() { python3 -c "print(f'{$1 / $2:.2f}' if $2 else 'n/a')"; }
desktop_busy=$(python3 -c "print(f'{${busy[2]} + ${busy[3]:-0}:.2f}')")
desktop_quiet=$(python3 -c "print(f'{${quiet[2]} + ${quiet[3]:-0}:.2f}')")

mode=$([ $COMPOSITOR = 1 ] && echo "with a compositor (picom)" || echo "without a compositor")
echo "mode:                 $mode; music ${MUSIC_SECONDS} s, silence ${SILENCE_SECONDS} s"
echo "sonalume CPU:         ${busy[0]} % of one core (25 ms poll, Default theme, 1920x1080)"
echo "cava CPU:             ${busy[1]} % of one core (40 fps, 48 bars, raw output)"
echo "sonalume / cava CPU:  $(ratio "${busy[0]}" "${busy[1]}")"
echo "X server CPU:         ${busy[2]} %"
[ -n "$PICOM" ] && echo "compositor CPU:       ${busy[3]} %"
echo "X + compositor CPU:   $desktop_busy % (in silence: $desktop_quiet %)"
echo "X + compositor / cava: $(ratio "$desktop_busy" "${busy[1]}")"
echo "sonalume alone, silence, sink $sink_before → $sink_after: ${alone_cpu} % CPU, ${alone_wakes} wake-ups/s"
echo "sonalume silence CPU: ${quiet[0]} % (cava keeps the sink awake: zeros arrive)"
echo "cava silence CPU:     ${quiet[1]} %"
echo "sonalume peak RSS:    $((rss / 1024)) MiB"
echo "cava peak RSS:        $((cava_rss / 1024)) MiB"
echo "tone to overlay:      ${delays[*]} ms"
