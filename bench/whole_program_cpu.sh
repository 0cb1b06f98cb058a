#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-program cost: Sonalume with the Default theme at the 25 ms poll on a
# 1920x1080 Xvfb screen while a music-like signal plays for 20 s; its CPU per
# second, the X server's, its peak resident memory and the delay from a
# tone's start to the visible overlay. Then cava, which draws nothing, on the
# same signal for comparison.
#   bench/whole_program_cpu.sh [build-dir]      (needs: cava, and what scripts/test installs)
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../build}
SECONDS_TO_RUN=${BENCH_SECONDS:-20}
# shellcheck source=bench/lib.sh
source "$HERE/lib.sh"
trap stop_bench_session EXIT

command -v cava >/dev/null || { echo "cava is not installed (apt-get install cava)"; exit 1; }
start_bench_session || exit 1

ratio() { python3 -c "print(f'{$1 / $2:.2f}' if $2 else 'n/a')"; }

"$APP" >"$STATE/app.log" 2>&1 &
APP_PID=$!
bench_started "$APP_PID"
sleep 3
XVFB=$(awk '$1 == "xvfb" {print $2}' "$STATE/session/pids")

# Delay from a tone's start to the mapped overlay, over five tones.
overlay() { xdotool search --name '^Sonalume Spectrum' 2>/dev/null | head -n 1; }
delays=()
for i in 1 2 3 4 5; do
  sleep 1.5
  start=$(date +%s%N)
  sox -n -c 2 -r 48000 -t wav - synth 1 sine 1000 vol 0.5 2>/dev/null | paplay &
  tone=$!
  while :; do
    w=$(overlay); [ -n "$w" ] && xwininfo -id "$w" | grep -q IsViewable && break
    [ $(( ($(date +%s%N) - start) / 1000000 )) -gt 5000 ] && break
  done
  delays+=($(( ($(date +%s%N) - start) / 1000000 )))
  wait "$tone"
done

app0=$(cpu_ticks "$APP_PID"); x0=$(cpu_ticks "$XVFB"); t0=$(date +%s%N)
music "$SECONDS_TO_RUN"
app1=$(cpu_ticks "$APP_PID"); x1=$(cpu_ticks "$XVFB"); t1=$(date +%s%N)
wall=$(python3 -c "print(($t1 - $t0) / 1e9)")
app_cpu=$(python3 -c "print(f'{($app1 - $app0) / $ticks / $wall * 100:.1f}')")
x_cpu=$(python3 -c "print(f'{($x1 - $x0) / $ticks / $wall * 100:.1f}')")
rss=$(awk '/VmHWM/ {print $2}' "/proc/$APP_PID/status")
kill -TERM "$APP_PID"; wait "$APP_PID" 2>/dev/null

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
sleep 2
c0=$(cpu_ticks "$CAVA"); t0=$(date +%s%N)
music "$SECONDS_TO_RUN"
c1=$(cpu_ticks "$CAVA"); t1=$(date +%s%N)
wall=$(python3 -c "print(($t1 - $t0) / 1e9)")
cava_cpu=$(python3 -c "print(f'{($c1 - $c0) / $ticks / $wall * 100:.1f}')")
cava_rss=$(awk '/VmHWM/ {print $2}' "/proc/$CAVA/status")
kill "$CAVA"

echo "sonalume CPU:        $app_cpu % of one core (25 ms poll, Default theme, 1920x1080)"
echo "Xvfb CPU meanwhile:  $x_cpu % of one core"
echo "sonalume peak RSS:   $((rss / 1024)) MiB"
echo "tone to overlay:     ${delays[*]} ms"
echo "cava CPU:            $cava_cpu % of one core (40 fps, 48 bars, raw output)"
echo "cava peak RSS:       $((cava_rss / 1024)) MiB"
echo "sonalume / cava CPU: $(ratio "$app_cpu" "$cava_cpu")"
