# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the whole-program benchmarks: one private desktop and sound
# server, and a program copy with its own HOME at the 25 ms poll.
# Source with HERE set to bench/ and BUILD to the build folder.
# shellcheck shell=bash
STATE=$(mktemp -d /tmp/sonalume-bench.XXXX)
APP=$STATE/program/sonalume

# Processes a benchmark started (the program, cava): ended by these ids.
BENCH_PIDS=()
bench_started() { BENCH_PIDS+=("$1"); }

stop_bench_session() {
  local pid
  # Only while still our child: an id already reaped may belong to anyone now.
  for pid in "${BENCH_PIDS[@]}"; do
    [ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$$" ] && kill -TERM "$pid" 2>/dev/null
  done
  bash "$HERE/../tests/e2e/session.sh" stop "$STATE/session"
  rm -rf "$STATE"
}

start_bench_session() {
  bash "$HERE/../tests/e2e/session.sh" start "$STATE/session" >/dev/null || return 1
  # shellcheck source=/dev/null
  source "$STATE/session/session.env"
  export HOME=$STATE/home
  mkdir -p "$HOME/Documents/Sonalume" "$STATE/program"
  cp -r "$BUILD/bin/sonalume" "$BUILD/bin/Res" "$BUILD/bin/Lang" "$STATE/program/"
  printf '[Root]\nisFirstRun=0\nSpirituality=3\nHideDelay=0\n' > "$HOME/Documents/Sonalume/Settings.ini"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Times the process's threads have been woken so far (context switches of
# all its threads, voluntary and not).
wake_count() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'; }
# The state of a sink as pactl lists it (RUNNING, IDLE, SUSPENDED).
sink_state() { pactl list sinks short | awk -v s="$1" '$2 == s {print $NF}'; }

# seconds: a sweep in one ear, pink noise in the other, pulsing like a beat.
music() {
  sox -n -c 2 -r 48000 -t wav - synth "$1" sine 80-4000 pinknoise tremolo 2.2 70 vol 0.5 2>/dev/null | paplay
}

# Milliseconds from a 1 s tone's start to the map of window $1, from the
# server's own map event, watched from before the tone (polling with
# xwininfo would add its start-up to every figure); empty when it did not
# map within 5 s. Returns once the tone has ended.
tone_to_map_ms() {  # window
  local watch tone start mapped log=$STATE/map-watch.log
  python3 "$HERE/../tests/e2e/map_watch.py" "$1" 5 >"$log" &
  watch=$!
  until grep -q '^ready' "$log" || ! kill -0 "$watch" 2>/dev/null; do sleep 0.01; done
  start=$(date +%s.%N)
  sox -n -c 2 -r 48000 -t wav - synth 1 sine 1000 vol 0.5 2>/dev/null | paplay &
  tone=$!
  until grep -q ' map event' "$log" || ! kill -0 "$watch" 2>/dev/null; do sleep 0.01; done
  mapped=$(awk '$2 == "map" && $3 == "event" {print $1; exit}' "$log")
  kill "$watch" 2>/dev/null
  wait "$watch" 2>/dev/null
  wait "$tone"
  [ -n "$mapped" ] && python3 -c "print(round(($mapped - $start) * 1000))"
}
