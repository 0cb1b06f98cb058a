#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# First start: folders, the first Settings.ini, the tray icon and its menu;
# then Exit ends the program and releases the single-instance lock.
source "$(dirname "$0")/lib.sh"

start_app
check "tray icon embedded in the tray host" wait_until 10 tray_icon_window "$APP_PID"
for sub in Themes Data Cache Packaged Backup; do
  check "folder $sub created" test -d "$APP_DATA/$sub"
done
check "Res and Lang beside the program" test -d "$T/program/Res" -a -d "$T/program/Lang"
{ printf '\xff\xfe'; printf '[Root]\r\nisFirstRun=0\r\n\r\n' | iconv -f UTF-8 -t UTF-16LE; } > "$T/expected.ini"
check "first Settings.ini is exactly mark, [Root], isFirstRun=0, empty line" \
  cmp "$T/expected.ini" "$APP_DATA/Settings.ini"
check "no window shown besides the tray icon" test -z "$(managed_windows "$APP_PID")"

menu=$(open_tray_menu "$APP_PID")
check "right click opens the tray menu" test -n "$menu"
if [ -n "$menu" ]; then
  text=$(ocr_window "$menu" eng)
  for caption in "EditTheme..." "ChangeTheme..." "Settings..." "CheckforUpdates" "About" "Restart" "Exit"; do
    check "menu shows $caption" contains "$text" "$caption"
  done
  check "the hidden item stays hidden" not contains "$text" 11111
  # The last item is Exit: Up from the top wraps to it.
  xdotool key Up Return
fi
check "Exit ends the program" wait_exit "$APP_PID"
check "exit status 0" test "${EXIT_STATUS:-1}" -eq 0
check "tray icon gone" not tray_icon_window "$APP_PID"

start_app
check "a start after Exit runs normally" wait_until 10 tray_icon_window "$APP_PID"

# Portable layout: an AppData folder beside the program takes everything.
kill -TERM "$APP_PID"; wait_exit "$APP_PID"
rm -rf "$APP_DATA"
mkdir "$T/program/AppData"
start_app
check "portable start embeds its icon" wait_until 10 tray_icon_window "$APP_PID"
check "portable settings beside the program" test -f "$T/program/AppData/Settings.ini"
check "portable themes beside the program" test -d "$T/program/AppData/Themes"
check "nothing created in Documents" test ! -e "$APP_DATA"
test_end
