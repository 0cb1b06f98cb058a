#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without any tray host the user still has a way in: the settings window opens
# by itself, carrying the menu's main commands, comes back with each further
# start (which then shows no "is running" box), and its Exit ends the program.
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
FIRST=$APP_PID
win=$(titled_window "$APP_PID" Settings)
check "the settings window opens by itself" test -n "$win"
[ -n "$win" ] || exit 1
sleep 0.5
shot=$(screenshot settings-without-tray "$win")
text=$(ocr_window "$win" eng)
for t in EditTheme ChangeTheme HideSpectrum About Exit Language; do
  check "window shows $t" contains "$text" "$t"
done

# The buttons sit in two rows of three below the lists (see the settings window).
button() {  # index → clicks it
  window_geometry "$win"
  xdotool mousemove $((X + 58 + 170 * ($1 % 3) + 80)) $((Y + 406 + 44 * ($1 / 3) + 15)) click 1
}
button 2
check "Hide Spectrum is stored" wait_until 5 setting_is SpectrumHidden 1
check "and the button now offers Show Spectrum" contains "$(ocr_window "$win" eng)" ShowSpectrum
button 2
check "Show Spectrum shows it again" wait_until 5 setting_is SpectrumHidden 0
button 3
check "About opens the about window" wait_until 10 sh -c \
  "xdotool search --all --onlyvisible --pid $APP_PID --name '^About' >/dev/null"
about=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^About' | head -n 1)
[ -n "$about" ] && xdotool windowactivate --sync "$about" >/dev/null 2>&1 && xdotool key Escape
check "the about window closes" wait_until 5 not sh -c \
  "xdotool search --all --onlyvisible --pid $APP_PID --name '^About' >/dev/null"

# Closed with Escape, the window comes back with every further start, and
# that start says nothing more: the window it brought up is the answer.
for round in 1 2 3; do
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  xdotool key Escape
  check "Escape closes the settings window ($round)" wait_until 5 not viewable "$win"
  start_app
  second=$APP_PID
  check "the second start ends at once, status 0 ($round)" exits_cleanly "$second" 10
  win=$(titled_window "$FIRST" Settings)
  check "the running program showed its window again ($round)" test -n "$win"
  [ -n "$win" ] || break
done
APP_PID=$FIRST
check "no 'is running' box from those starts" test "$(managed_windows "$FIRST")" = "$((win))"
[ -n "$win" ] || exit 1

button 1
check "Change Theme opens the theme manager" wait_until 10 sh -c \
  "xdotool search --all --onlyvisible --pid $APP_PID --name '^Theme Manage' >/dev/null"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 0.3
button 4
check "Exit ends the program" wait_exit "$APP_PID" 10
check "with status 0" test "${EXIT_STATUS:-1}" -eq 0

# With a tray host, nothing opens at start.
bash "$(dirname "$0")/session.sh" tray "$E2E_STATE" >/dev/null
start_app
check "tray icon" wait_until 10 tray_icon_window "$APP_PID"
sleep 4
check "no window opens by itself" test -z "$(managed_windows "$APP_PID")"
test_end
