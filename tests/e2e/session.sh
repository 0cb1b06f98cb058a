#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One desktop for a whole ctest run: Xvfb, openbox, a tint2 tray, a compositor
# and PulseAudio with a null sink as default sink.
#   session.sh start STATE_DIR   starts everything, writes STATE_DIR/session.env
#   session.sh stop STATE_DIR    stops everything by process id, in reverse order
#   session.sh tray STATE_DIR    starts the tray host again (after a test killed it)
set -uo pipefail
action=${1:-}
state=${2:-}

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

free_display() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return; }
  done
  return 1
}

# Prints the display number. Another run may pick the same free number at the
# same moment: the lock file then names the other server, and the next number is tried.
start_xvfb() {
  local display pid attempt
  for attempt in 1 2 3 4 5; do
    display=$(free_display) || return 1
    Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$state/logs/xvfb.log" 2>&1 &
    pid=$!
    if wait_until 15 sh -c "xdpyinfo -display :$display || ! kill -0 $pid" \
        && [ "$(tr -d ' ' < "/tmp/.X$display-lock" 2>/dev/null)" = "$pid" ]; then
      echo "xvfb $pid" >> "$state/pids"
      echo "$display"
      return 0
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 1
}

start_tray() {
  # shellcheck source=/dev/null
  source "$state/session.env"
  tint2 -c "$state/tint2rc" >>"$state/logs/tint2.log" 2>&1 &
  echo "tint2 $!" >> "$state/pids"
  # Ready once the work area has shrunk by the panel (the property may not exist yet).
  wait_until 15 sh -c 'xprop -root _NET_WORKAREA | grep -Eq "= 0, 0, 1920, 10[0-7][0-9]"' \
    || { echo "tint2 did not reserve its strut"; exit 1; }
}

# What every test desktop's env file holds: private folders under $state, its
# sound server and Qt on X11.
desktop_env() {
  cat <<ENV
export HOME=$state/home
export XDG_RUNTIME_DIR=$state/runtime
export XDG_CONFIG_HOME=$state/home/.config
export XDG_DATA_HOME=$state/home/.local/share
export PULSE_RUNTIME_PATH=$state/pulse
export PULSE_SERVER=unix:$state/pulse/native
export QT_QPA_PLATFORM=xcb
# Web requests (the automatic update check) go to a closed loopback port, so
# no test ever reaches past this machine; tests of the check use 127.0.0.1.
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9
export no_proxy=127.0.0.1,localhost
export E2E_STATE=$state
ENV
}

start_session() {
  rm -rf "$state"
  mkdir -p "$state/home" "$state/runtime" "$state/pulse" "$state/logs"
  chmod 700 "$state/runtime" "$state/pulse"
  : > "$state/pids"
  local display
  display=$(start_xvfb) || { echo "Xvfb did not start"; cat "$state/logs/xvfb.log"; exit 1; }
  { echo "export DISPLAY=:$display"
    echo "export DBUS_SESSION_BUS_ADDRESS=disabled:"
    desktop_env; } > "$state/session.env"
  # shellcheck source=/dev/null
  source "$state/session.env"

  openbox --sm-disable >"$state/logs/openbox.log" 2>&1 &
  echo "openbox $!" >> "$state/pids"
  wait_until 15 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
    || { echo "openbox did not start"; exit 1; }

  sed 's/^panel_items = .*/panel_items = TSC/' /etc/xdg/tint2/tint2rc > "$state/tint2rc"
  start_tray

  picom --backend xrender --config /dev/null >"$state/logs/picom.log" 2>&1 &
  echo "picom $!" >> "$state/pids"
  # A compositor announces itself by owning the screen's _NET_WM_CM_S0.
  wait_until 15 python3 "$(dirname "${BASH_SOURCE[0]}")/x11_window.py" owner _NET_WM_CM_S0 \
    || { echo "picom did not start compositing"; cat "$state/logs/picom.log"; exit 1; }

  start_pulse
  echo "session ready on :$display"
}

# PulseAudio with a null sink as default sink and its monitor as default
# source, in $state/pulse (PULSE_RUNTIME_PATH must name it). Idle sinks
# suspend after 5 s, as on desktops.
start_pulse() {
  cat > "$state/pulse/ci.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=ci_sink rate=48000 channels=2
load-module module-suspend-on-idle
set-default-sink ci_sink
set-default-source ci_sink.monitor
PA
  pulseaudio --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
    --log-target="file:$state/logs/pulse.log" -n -F "$state/pulse/ci.pa" >/dev/null 2>&1
  wait_until 10 pactl info || { echo "PulseAudio did not answer"; exit 1; }
  echo "pulseaudio $(cat "$state/pulse/pid")" >> "$state/pids"
}

stop_session() {
  [ -f "$state/pids" ] || return 0
  # Programs a failed test left behind go first.
  local pid
  for pid in $(pgrep -f "$state/.*sonalume"); do kill -TERM "$pid" 2>/dev/null; done
  tac "$state/pids" | while read -r name pid; do stop_pid "$pid"; done
  rm -f "$state/pids"
}

# Sourced by another desktop's set-up for start_pulse and stop_pid.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

case "$action" in
  start) start_session ;;
  stop) stop_session ;;
  tray) start_tray ;;
  *) echo "usage: $0 start|stop|tray STATE_DIR"; exit 2 ;;
esac
