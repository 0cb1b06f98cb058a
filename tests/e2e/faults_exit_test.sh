#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM, SIGINT and SIGHUP end the program through its normal exit in any
# state, a waiting message box included: status 0, the tray icon gone,
# Settings.ini and the themes untouched, the lock released, and the next
# start comes up.
source "$(dirname "$0")/lib.sh"

LOCK=$T/run/SonalumeMutexFlag
at_exit 'kill "${TONE_PID:-}" 2>/dev/null'

reach() {  # state
  case $1 in
    overlay) wait_until 10 overlay_visible "$APP_PID" ;;
    settings) open_settings && titled_window "$APP_PID" Settings >/dev/null ;;
    # Deleting a theme asks first, in a message box with its own event loop.
    question) open_manager && tile_menu Default Down Down Return && program_dialog >/dev/null ;;
    # A notice during start-up, before the program's main loop runs.
    notice-at-start) program_dialog >/dev/null ;;
  esac
}

play_tone 150
for case in "TERM overlay" "INT settings" "HUP question" "TERM notice-at-start"; do
  read -r sig state <<<"$case"
  if [ "$state" = notice-at-start ]; then
    write_utf16_settings '[Root]\nisFirstRun=0\nThemeName=Missing'
  else
    write_utf16_settings '[Root]\nisFirstRun=0'
  fi
  start_app
  check "$state: program up" wait_until 10 tray_icon_window "$APP_PID"
  check "$state: reached" reach "$state"
  screenshot "before-$sig-$state" >/dev/null
  cp "$APP_DATA/Settings.ini" "$T/settings.ini"
  rm -rf "$T/themes" && cp -a "$THEMES" "$T/themes"
  kill -"$sig" "$APP_PID"
  check "SIG$sig with $state: ends" wait_exit "$APP_PID" 10
  check "SIG$sig with $state: exit status 0 (${EXIT_STATUS:-none})" test "${EXIT_STATUS:-1}" -eq 0
  check "SIG$sig with $state: tray icon gone" not tray_icon_window "$APP_PID"
  check "SIG$sig with $state: Settings.ini untouched" cmp "$T/settings.ini" "$APP_DATA/Settings.ini"
  check "SIG$sig with $state: themes untouched" diff -r "$T/themes" "$THEMES"
  check "SIG$sig with $state: lock released" test ! -e "$LOCK"
  # Anything still running would keep the lock: end it before the next case.
  alive "$APP_PID" && { kill -KILL "$APP_PID"; wait "$APP_PID"; }
done

write_utf16_settings '[Root]\nisFirstRun=0'
start_app
check "the next start comes up" wait_until 10 tray_icon_window "$APP_PID"
check "and shows the spectrum" wait_until 10 overlay_visible "$APP_PID"
test_end
