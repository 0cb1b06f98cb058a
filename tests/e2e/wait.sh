# Bounded waiting, shared by the desktop set-up and the tests.
# shellcheck shell=bash

wait_until() {  # seconds, command...
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}
