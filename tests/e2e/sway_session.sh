#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One Wayland desktop for a whole ctest run: sway (headless, software
# rendering) with XWayland and swaybar as the tray host, a session bus, a
# virtual pointer and PulseAudio with a null sink.
#   sway_session.sh start STATE_DIR          starts everything, writes STATE_DIR/session.env
#   sway_session.sh stop STATE_DIR           stops everything by process id
#   sway_session.sh run STATE_DIR cmd...     runs cmd inside the desktop's namespaces
#
# sway refuses to run as root, so it runs as an unprivileged user. XWayland
# (wlroots 0.15) only tries displays :0 to :32, so sway lives in private mount,
# network and process namespaces with its own /tmp: it always gets :0 there and
# never meets another desktop on this machine. Anything that speaks X to it
# (the program, xdotool, xprop) must run inside through `run`; Wayland clients,
# the bus and the sound server are reached by socket paths from anywhere.
set -uo pipefail
action=${1:-}
state=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# shellcheck source=session.sh
source "$here/session.sh"   # start_pulse, stop_pid, running, wait_until

SWAY_USER=${SONALUME_SWAY_USER:-nobody}
SWAY_GROUP=$(id -gn "$SWAY_USER" 2>/dev/null)

as_sway_user() { setpriv --reuid="$SWAY_USER" --regid="$SWAY_GROUP" --clear-groups -- "$@"; }
pid_of() { awk -v n="$1" '$1 == n {p = $2} END {print p}' "$state/pids"; }

write_bus_config() {
  cat > "$shared/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$shared/bus</listen>
  <auth>EXTERNAL</auth>
  <!-- swaybar (the sway user) hosts the tray; the program under test is root -->
  <policy context="default">
    <allow user="root"/>
    <allow user="$SWAY_USER"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}

write_sway_config() {
  cat > "$shared/sway.conf" <<CONF
xwayland force
output HEADLESS-1 resolution 1920x1080 position 0 0 bg #3c3cc8 solid_color
focus_follows_mouse no
font pango:DejaVu Sans Mono 10
bar {
  position top
  font pango:DejaVu Sans Mono 10
  tray_output *
  tray_padding 2
  colors {
    background #000000
  }
}
CONF
}

start_sway() {
  local sway_env=(PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 HOME="$shared/home"
                  XDG_RUNTIME_DIR="$shared/runtime"
                  DBUS_SESSION_BUS_ADDRESS="unix:path=$shared/bus"
                  WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1
                  WLR_RENDERER=pixman)
  # The namespaces' first process (bash) reaps sway's double-forked children;
  # when it ends, the kernel ends everything left in the process namespace.
  # shellcheck disable=SC2016
  # A checkout or build folder under /tmp stays visible inside: it is bound
  # back into the fresh /tmp (the tests run from there).
  local keep=() path
  for path in "$here" "$state"; do
    case $path in /tmp/?*) keep+=("/tmp/$(cut -d/ -f3 <<<"$path")") ;; esac
  done
  mkdir -p "$shared/host-tmp"
  unshare --mount --net --pid --fork --kill-child -- bash -c '
    mount --bind /tmp "$4" || exit 1
    mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 1
    for top in $5; do
      mkdir -p "$top" && mount --bind "$4/${top#/tmp/}" "$top" || exit 1
    done
    ip link set lo up 2>/dev/null
    setpriv --reuid="$1" --regid="$2" --clear-groups -- env -i "${@:6}" sway -c "$3" &
    wait $!' sway-namespace "$SWAY_USER" "$SWAY_GROUP" "$shared/sway.conf" "$shared/host-tmp" \
    "${keep[*]}" "${sway_env[@]}" >"$state/logs/sway.log" 2>&1 &
  local unshare_pid=$! init="" sway=""
  echo "sway-unshare $unshare_pid" >> "$state/pids"
  wait_until 10 sh -c "pgrep -P $unshare_pid" || { echo "the namespaces did not start"; return 1; }
  init=$(pgrep -o -P "$unshare_pid")
  wait_until 10 sh -c "pgrep -P $init" || { echo "sway did not start"; return 1; }
  sway=$(pgrep -o -P "$init")   # the first child; sway's own children come later
  echo "sway-init $init" >> "$state/pids"
  echo "sway $sway" >> "$state/pids"
  wait_until 20 sh -c "ls '$shared/runtime' | grep -q '^wayland-[0-9]*\$'" \
    || { echo "sway made no Wayland socket"; return 1; }
  WAYLAND_SOCKET_PATH=$shared/runtime/$(ls "$shared/runtime" | grep -m1 '^wayland-[0-9]*$')
  SWAY_IPC=$(ls "$shared/runtime"/sway-ipc.*.sock | head -n 1)
  SWAYSOCK=$SWAY_IPC wait_until 10 swaymsg -t get_outputs || { echo "sway IPC did not answer"; return 1; }
  # XWayland: ready once it lets root in.
  wait_until 20 sh -c "ls /proc/$init/root/tmp/.X11-unix | grep -q '^X'" \
    || { echo "XWayland made no socket"; return 1; }
  X_DISPLAY=:$(ls "/proc/$init/root/tmp/.X11-unix" | sed -n 's/^X//p' | head -n 1)
  wait_until 20 nsenter -t "$init" -m -n setpriv --reuid="$SWAY_USER" --regid="$SWAY_GROUP" \
    --clear-groups -- env DISPLAY="$X_DISPLAY" xhost +si:localuser:root \
    || { echo "XWayland did not let root in"; return 1; }
  NAMESPACE_PID=$init
}

start_session() {
  [ -n "$SWAY_GROUP" ] || { echo "no user $SWAY_USER to run sway as"; exit 1; }
  # A run that died before its stop: its ids are only trusted while its
  # namespaces' first process still names its folder.
  if [ -f "$state/shared" ] && grep -qF "$(cat "$state/shared")" "/proc/$(pid_of sway-init)/cmdline" 2>/dev/null; then
    stop_session
  fi
  case "$(cat "$state/shared" 2>/dev/null)" in /var/tmp/sonalume-sway.*) rm -rf "$(cat "$state/shared")" ;; esac
  rm -rf "$state"
  mkdir -p "$state/home" "$state/runtime" "$state/pulse" "$state/logs"
  chmod 700 "$state/runtime" "$state/pulse"
  : > "$state/pids"
  # What the sway user must reach (its configuration, runtime folder, the bus)
  # lives where any user may enter: the build folder may be closed to it.
  shared=$(mktemp -d /var/tmp/sonalume-sway.XXXXXX) || { echo "no folder in /var/tmp"; exit 1; }
  echo "$shared" > "$state/shared"
  chmod 755 "$shared"
  mkdir -p "$shared/home" "$shared/runtime"
  chmod 700 "$shared/runtime"
  chown "$SWAY_USER:$SWAY_GROUP" "$shared/home" "$shared/runtime"
  write_bus_config
  write_sway_config

  export PULSE_RUNTIME_PATH=$state/pulse
  start_pulse

  local bus_pid
  bus_pid=$(dbus-daemon --config-file="$shared/bus.conf" --fork --print-pid 2>"$state/logs/bus.log") \
    || { echo "the session bus did not start"; cat "$state/logs/bus.log"; exit 1; }
  echo "dbus $bus_pid" >> "$state/pids"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$shared/bus

  start_sway || { tail -n 20 "$state/logs/sway.log"; exit 1; }

  # Without an input device the seat has no pointer and clicks reach nobody.
  python3 "$here/virtual_pointer.py" "$WAYLAND_SOCKET_PATH" >"$state/logs/pointer.log" 2>&1 &
  echo "pointer $!" >> "$state/pids"
  wait_until 10 grep -q ready "$state/logs/pointer.log" \
    || { echo "no virtual pointer"; cat "$state/logs/pointer.log"; exit 1; }

  # swaybar hosts the StatusNotifierWatcher the program's tray icon talks to.
  wait_until 15 sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.ListNames | grep -q org.kde.StatusNotifierWatcher" \
    || { echo "swaybar offers no StatusNotifierWatcher"; exit 1; }

  { cat <<ENV
# DISPLAY names the XWayland inside the desktop's namespaces: run X clients
# through "sway_session.sh run $state ...". The rest works from anywhere.
export DISPLAY=$X_DISPLAY
export WAYLAND_DISPLAY=$WAYLAND_SOCKET_PATH
export SWAYSOCK=$SWAY_IPC
export DBUS_SESSION_BUS_ADDRESS=unix:path=$shared/bus
export E2E_NAMESPACE_PID=$NAMESPACE_PID
ENV
    desktop_env; } > "$state/session.env"
  echo "sway session ready: $WAYLAND_SOCKET_PATH, XWayland $X_DISPLAY inside namespace of $NAMESPACE_PID"
}

# Processes that entered the namespaces with `run` (tests, the programs they
# started), found by namespace, not by name: the desktop's own processes live
# in its process namespace, these in ours (as does unshare, which is listed).
entered_pids() {
  local init=$1 unshare p
  unshare=$(pid_of sway-unshare)
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    [ "$p" = "$$" ] || [ "$p" = "$unshare" ] && continue
    [ "/proc/$p/ns/mnt" -ef "/proc/$init/ns/mnt" ] && ! [ "/proc/$p/ns/pid" -ef "/proc/$init/ns/pid" ] \
      && echo "$p"
  done
}

stop_session() {
  [ -f "$state/pids" ] || return 0
  local init p
  init=$(pid_of sway-init)
  if [ -n "$init" ] && running "$init"; then
    for p in $(entered_pids "$init"); do stop_pid "$p" & done
    wait
  fi
  tac "$state/pids" | while read -r name pid; do stop_pid "$pid"; done
  rm -f "$state/pids"
  local shared
  shared=$(cat "$state/shared" 2>/dev/null)
  case "$shared" in /var/tmp/sonalume-sway.*) rm -rf "$shared" ;; esac
  rm -f "$state/shared"
}

run_inside() {
  local init
  init=$(pid_of sway-init)
  [ -n "$init" ] && running "$init" || { echo "no sway session in $state"; exit 1; }
  exec nsenter -t "$init" -m -n --wd="$PWD" -- "$@"
}

case "$action" in
  start) start_session ;;
  stop) stop_session ;;
  run) shift 2; run_inside "$@" ;;
  *) echo "usage: $0 start|stop STATE_DIR | run STATE_DIR command..."; exit 2 ;;
esac
