# SPDX-License-Identifier: GPL-3.0-or-later
# Bounded waiting and stopping, shared by the desktop set-up and the tests.
# shellcheck shell=bash

wait_until() {  # seconds, command...
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# Our children were reparented when start returned; a dead one may linger as a
# zombie until its new parent reaps it, which counts as gone.
running() { local s; s=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${s#Z}" = "$s" ]; }

stop_pid() {  # pid: TERM, bounded wait, then KILL
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do running "$pid" || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}
