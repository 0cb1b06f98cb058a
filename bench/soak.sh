#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Long run: the program at the 25 ms poll for SOAK_MINUTES (default 30) while
# the audio keeps changing (sweeps, silence, short bursts, music, loud noise),
# so the overlay shows and hides again and again. Each minute it samples the
# program's resident memory, open file descriptors, threads and CPU, and at
# the end prints the growth after the first minute's warm-up.
#   [SOAK_MINUTES=30] [SOAK_COMPOSITOR=0] bench/soak.sh [build-dir] [samples.csv]     (needs what scripts/test installs)
# SOAK_SAMPLE_SECONDS (default 60) makes a "minute" shorter, for a smoke run.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../build}
CSV=${2:-/dev/null}
MINUTES=${SOAK_MINUTES:-30}
SAMPLE=${SOAK_SAMPLE_SECONDS:-60}
# shellcheck source=bench/lib.sh
source "$HERE/lib.sh"
AUDIO_PID=
trap '[ -n "$AUDIO_PID" ] && kill -- -"$AUDIO_PID" 2>/dev/null; stop_bench_session' EXIT
start_bench_session || exit 1
# SOAK_COMPOSITOR=0: no compositor, so the overlay is shaped to its bars.
if [ "${SOAK_COMPOSITOR:-1}" = 0 ]; then
  kill "$(awk '$1 == "picom" {print $2}' "$STATE/session/pids")"
fi

tone() {  # seconds, sox synth arguments...
  local length=$1; shift
  sox -n -c 2 -r 48000 -t wav - synth "$length" "$@" 2>/dev/null | paplay
}

# About one minute of changing sound, repeated until stopped.
play_forever() {
  while :; do
    tone 15 sine 40-12000 vol 0.6
    sleep 8
    for f in 220 3000 660 9000 110 1500 5000 440 80 12000; do
      tone 0.3 sine "$f" vol 0.8; sleep 0.4
    done
    music 20
    sleep 5
    tone 3 whitenoise vol 1.0
  done
}

"$APP" >"$STATE/app.log" 2>&1 &
APP_PID=$!
bench_started "$APP_PID"
sleep 3
kill -0 $APP_PID || { echo "the program did not start"; cat "$STATE/app.log"; exit 1; }
# In its own process group, so the players end with it and nobody else's do.
set -m
play_forever >/dev/null 2>&1 &
AUDIO_PID=$!
set +m

ticks=$(getconf CLK_TCK)
sample() {  # minute → one CSV row: minute,rss_kib,fds,threads,cpu_percent
  awk -v m="$1" -v cpu="$2" '/^VmRSS/ {r=$2} /^Threads/ {t=$2}
    END {printf "%d,%d,%d,%d,%.1f\n", m, r, fds, t, cpu}' fds="$(ls "/proc/$APP_PID/fd" | wc -l)" \
    "/proc/$APP_PID/status"
}

echo "minute,rss_kib,fds,threads,cpu_percent" | tee "$CSV" "$STATE/samples.csv"
last_ticks=$(cpu_ticks $APP_PID)
for minute in $(seq 1 "$MINUTES"); do
  sleep "$SAMPLE"
  kill -0 $APP_PID 2>/dev/null || { echo "the program ended in minute $minute"; cat "$STATE/app.log"; exit 1; }
  now=$(cpu_ticks $APP_PID)
  cpu=$(python3 -c "print(($now - $last_ticks) / $ticks / $SAMPLE * 100)")
  last_ticks=$now
  sample "$minute" "$cpu" | tee -a "$CSV" "$STATE/samples.csv"
done

kill -TERM $APP_PID; wait $APP_PID; status=$?
python3 - "$STATE/samples.csv" "$status" <<'PY'
import csv, sys
rows = [r for r in csv.DictReader(open(sys.argv[1]))]
after = rows[1:] if len(rows) > 2 else rows  # minute 1 is warm-up
def slope(key):
    xs = [float(r["minute"]) for r in after]; ys = [float(r[key]) for r in after]
    n = len(xs); mx = sum(xs) / n; my = sum(ys) / n
    den = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / den if den else 0.0
for key, unit in (("rss_kib", "KiB"), ("fds", ""), ("threads", "")):
    first, last = int(after[0][key]), int(after[-1][key])
    top = max(int(r[key]) for r in after)
    print(f"{key:8} minute {after[0]['minute']}: {first} {unit}  last: {last} {unit}  max: {top} {unit}"
          f"  growth: {last - first:+d} {unit}  trend: {slope(key):+.1f} {unit}/min")
cpu = [float(r["cpu_percent"]) for r in after]
print(f"cpu      mean {sum(cpu) / len(cpu):.1f} %  max {max(cpu):.1f} % of one core")
print(f"exit status after SIGTERM: {sys.argv[2]}")
PY
