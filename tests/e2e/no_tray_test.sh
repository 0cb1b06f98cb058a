#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without any tray host the user still has a way in: the settings window opens
# by itself, carrying the menu's main commands, and its Exit ends the program.
# A tray host that is there leaves the program quiet at start.
source "$(dirname "$0")/lib.sh"

restore_tray() {
  [ -n "$(session_pid tint2)" ] || bash "$(dirname "$0")/session.sh" tray "$E2E_STATE" >/dev/null
}
at_exit restore_tray

write_utf16_settings '[Root]\nisFirstRun=0\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1'
check "tray host stopped" stop_desktop_process tint2
wait_until 5 sh -c '! xprop -root _NET_WORKAREA | grep -q "1920, 10[0-7][0-9]"' || true

start_app
win=$(titled_window "$APP_PID" Settings)
check "the settings window opens by itself" test -n "$win"
[ -n "$win" ] || exit 1
sleep 0.5
shot=$(screenshot settings-without-tray "$win")
text=$(ocr_window "$win" eng)
for t in EditTheme ChangeTheme Exit Language; do
  check "window shows $t" contains "$text" "$t"
done

# The buttons sit in a row below the lists (see the settings window).
window_geometry "$win"
xdotool mousemove $((X + 228 + 80)) $((Y + 406 + 15)) click 1
check "Change Theme opens the theme manager" wait_until 10 sh -c \
  "xdotool search --all --onlyvisible --pid $APP_PID --name '^Theme Manage' >/dev/null"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 0.3
xdotool mousemove $((X + 398 + 80)) $((Y + 406 + 15)) click 1
check "Exit ends the program" wait_exit "$APP_PID" 10
check "with status 0" test "${EXIT_STATUS:-1}" -eq 0

# With a tray host, nothing opens at start.
bash "$(dirname "$0")/session.sh" tray "$E2E_STATE" >/dev/null
start_app
check "tray icon" wait_until 10 tray_icon_window "$APP_PID"
sleep 4
check "no window opens by itself" test -z "$(managed_windows "$APP_PID")"
test_end
