#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A PipeWire sound system beside the desktop's PulseAudio, for a whole ctest
# run: a session bus (WirePlumber needs one), pipewire, wireplumber and
# pipewire-pulse, with two null sinks (pw_a the default, pw_b) and a
# microphone stand-in (pw_mic, a 440 Hz test source, the default source).
#   pipewire.sh start STATE_DIR   writes STATE_DIR/pipewire/client.env
#   pipewire.sh restart STATE_DIR the sound server ends and starts again (the
#                                 session bus stays), as after an update or a crash
#   pipewire.sh stop STATE_DIR    stops everything by process id, in reverse order
# Clients source client.env to reach pipewire-pulse instead of PulseAudio.
set -uo pipefail
action=$1
dir=$2/pipewire

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

start_pipewire() {
  rm -rf "$dir"
  mkdir -p "$dir/runtime" "$dir/config/pipewire/pipewire.conf.d" "$dir/state" "$dir/home" "$dir/logs"
  chmod 700 "$dir/runtime"
  : > "$dir/pids"
  # Private folders: nothing comes from or goes to the machine's own
  # configuration, and WirePlumber's remembered defaults start afresh.
  export XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state HOME=$dir/home
  export PIPEWIRE_RUNTIME_DIR=$dir/runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/runtime/bus
  unset PULSE_SERVER PULSE_RUNTIME_PATH

  local sink
  {
    echo 'context.spa-libs = { audiotestsrc = audiotestsrc/libspa-audiotestsrc }'
    echo 'context.objects = ['
    for sink in pw_a pw_b; do
      echo "  { factory = adapter args = { factory.name = support.null-audio-sink node.name = \"$sink\""
      echo '      media.class = "Audio/Sink" audio.position = [ FL FR ] audio.rate = 48000 } }'
    done
    echo '  { factory = adapter args = { factory.name = audiotestsrc node.name = "pw_mic"'
    echo '      node.description = "Microphone" media.class = "Audio/Source" audio.position = [ MONO ] } }'
    echo ']'
  } > "$dir/config/pipewire/pipewire.conf.d/10-test-devices.conf"

  local pid
  pid=$(dbus-daemon --session --fork --address="$DBUS_SESSION_BUS_ADDRESS" --print-pid) \
    || { echo "no session bus"; exit 1; }
  echo "dbus $pid" >> "$dir/pids"

  cat > "$dir/client.env" <<ENV
export PULSE_SERVER=unix:$dir/runtime/pulse/native
export PIPEWIRE_RUNTIME_DIR=$dir/runtime
unset PULSE_RUNTIME_PATH
ENV
  start_daemons
}

# pipewire, wireplumber and pipewire-pulse, after the session bus.
start_daemons() {
  pipewire >>"$dir/logs/pipewire.log" 2>&1 &
  echo "pipewire $!" >> "$dir/pids"
  wait_until 10 test -S "$dir/runtime/pipewire-0" || { echo "pipewire did not start"; exit 1; }
  wireplumber >>"$dir/logs/wireplumber.log" 2>&1 &
  echo "wireplumber $!" >> "$dir/pids"
  pipewire-pulse >>"$dir/logs/pipewire-pulse.log" 2>&1 &
  echo "pipewire-pulse $!" >> "$dir/pids"
  # shellcheck source=/dev/null
  source "$dir/client.env"
  # Ready once WirePlumber has chosen the defaults.
  wait_until 15 sh -c 'pactl info | grep -q "^Default Sink: pw_a" && pactl info | grep -q "^Default Source: pw_mic"' \
    || { echo "pipewire-pulse did not answer with pw_a and pw_mic as defaults"; pactl info; exit 1; }
  echo "pipewire ready"
}

restart_daemons() {
  local name pid
  tac "$dir/pids" | while read -r name pid; do
    [ "$name" = dbus ] || stop_pid "$pid"
  done
  grep '^dbus ' "$dir/pids" > "$dir/pids.new"
  mv "$dir/pids.new" "$dir/pids"
  export XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state HOME=$dir/home
  export PIPEWIRE_RUNTIME_DIR=$dir/runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/runtime/bus
  # The caller may be a client of the desktop's PulseAudio, whose socket
  # pipewire-pulse would otherwise try to take.
  unset PULSE_SERVER PULSE_RUNTIME_PATH
  # Its socket stays behind a killed daemon; readiness is a new one.
  rm -f "$dir/runtime/pipewire-0" "$dir/runtime/pipewire-0.lock"
  start_daemons
}

stop_pipewire() {
  [ -f "$dir/pids" ] || return 0
  tac "$dir/pids" | while read -r _ pid; do stop_pid "$pid"; done
  rm -f "$dir/pids"
}

case "$action" in
  start) start_pipewire ;;
  restart) restart_daemons ;;
  stop) stop_pipewire ;;
  *) echo "usage: $0 start|restart|stop STATE_DIR"; exit 2 ;;
esac
