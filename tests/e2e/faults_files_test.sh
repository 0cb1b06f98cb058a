#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The user's files fail under the running program: AppData turns read-only
# (changes still apply, nothing on disk is touched, one message says why), the themes folder
# vanishes while the theme manager shows it, and the language file in use is
# deleted. No crash, and nothing else of the user's is lost.
source "$(dirname "$0")/lib.sh"

# Root ignores permission bits: a read-only bind mount where mounting is
# allowed, else the immutable flag.
READ_ONLY=
make_read_only() {
  if mount --bind "$APP_DATA" "$APP_DATA" 2>/dev/null; then
    mount -o remount,bind,ro "$APP_DATA" 2>/dev/null && READ_ONLY=mount && return 0
    umount "$APP_DATA"
  fi
  chattr -R +i "$APP_DATA" 2>/dev/null && READ_ONLY=chattr
}
make_writable() {
  case $READ_ONLY in
    mount) umount "$APP_DATA" ;;
    chattr) chattr -R -i "$APP_DATA" ;;
  esac
  READ_ONLY=
}
cleanup() {
  make_writable
  kill "${TONE_PID:-}" 2>/dev/null
}
at_exit cleanup

write_utf16_settings '[Root]\nisFirstRun=0'
play_tone 170
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "overlay shows" wait_until 10 overlay_visible "$APP_PID"

# --- AppData read-only: the settings window and the manager still change
# what the program does; Settings.ini and the themes stay as they were.
cp -a "$APP_DATA" "$T/before"
check "AppData made read-only" make_read_only
echo "read-only by: $READ_ONLY"
check "writes into AppData fail" not sh -c "exec 2>/dev/null; echo x > '$APP_DATA/probe'"
open_settings
win=$(titled_window "$APP_PID" Settings)
check "settings window opens" test -n "$win"
choose "$win" 115 1   # zh_CN
# The first write that fails is told once, with the system's reason.
box=$(program_dialog)
check "a message says the settings cannot be saved" test -n "$box"
if [ -n "$box" ]; then
  screenshot settings-not-saved "$box" >/dev/null
  told=$(ocr_window "$box" chi_sim; ocr_window "$box" eng)
  check "it says so in the chosen language" contains "$told" 无法保存设置
  case $READ_ONLY in
    mount) check "and why: the system's words" contains "$told" Read-onlyfilesystem ;;
    chattr) check "and why: the system's words" contains "$told" Operationnotpermitted ;;
  esac
  xdotool key Return
  check "the message closes" wait_until 5 not viewable "$box"
fi
check "language applied in memory: window re-titled" test -n "$(titled_window "$APP_PID" 设置)"
choose "$win" 212 3   # Very High
close_hud_window "$win"
check "settings window closes" wait_until 5 not viewable "$win"

check "theme manager opens" open_manager
target=$(library | grep -vxF Default | head -n 1)
click_tile "$(index_of "$target")"
check "theme '$target' applied: the overlay moved to its place ($(theme_place "$THEMES/$target/theme.snt"))" \
  wait_until 5 overlay_at_theme "$THEMES/$target/theme.snt"
screenshot read-only-theme-change >/dev/null
close_hud_window "$MANAGER"
check "manager closes" wait_until 5 not manager_window
check "no second message about the failed writes" test -z "$(managed_windows "$APP_PID")"
check "Settings.ini unchanged on disk" cmp "$T/before/Settings.ini" "$APP_DATA/Settings.ini"
check "theme files unchanged on disk" diff -r "$T/before/Themes" "$THEMES"
check "program still running" alive "$APP_PID"

# Writable again: the next change saves what was kept in memory.
make_writable
open_settings
win=$(titled_window "$APP_PID" 设置)
check "settings window opens in Chinese" test -n "$win"
choose "$win" 212 2   # High
check "the next save holds every change" wait_until 5 sh -c \
  "[ \"\$(iconv -f UTF-16LE -t UTF-8 '$APP_DATA/Settings.ini' | tr -d '\r' | grep -E '^(LangName|Spirituality|ThemeName)=' | sort | tr '\n' ' ')\" = 'LangName=zh_CN Spirituality=2 ThemeName=$target ' ]"
close_hud_window "$win"

# --- The themes folder deleted while the manager shows it.
mkdir -p "$APP_DATA/Backup/Old" && echo old > "$APP_DATA/Backup/Old/theme.snt"
echo package > "$APP_DATA/Packaged/Mine.snp"
echo mine > "$APP_DATA/Data/notes.txt"
check "theme manager opens again" open_manager
other=$(index_of Default)
sleep 0.5
rm -rf "$THEMES"
click_tile "$other"
box=$(program_dialog)
check "clicking a vanished theme tells so" test -n "$box"
[ -n "$box" ] && screenshot theme-gone-notice >/dev/null && xdotool key Return
check "program still running" alive "$APP_PID"
check "overlay keeps showing the sound" wait_until 5 overlay_visible "$APP_PID"
close_hud_window "$MANAGER"
check "the manager closes" wait_until 5 not manager_window
check "and opens again" open_manager
sleep 0.5
screenshot empty-library "$MANAGER" >/dev/null
check "no message on the empty library" test "$(managed_windows "$APP_PID")" = "$((MANAGER))"
close_hud_window "$MANAGER"
for kept in Backup/Old/theme.snt Packaged/Mine.snp Data/notes.txt; do
  check "$kept kept" test -s "$APP_DATA/$kept"
done
check "settings kept" test "$(setting LangName)" = zh_CN
kill -TERM "$APP_PID"
check "ends cleanly (status 0)" exits_cleanly "$APP_PID"
start_app
check "the next start comes up" wait_until 10 tray_icon_window "$APP_PID"
check "the shipped themes are back" test -f "$THEMES/Default/theme.snt"
check "the chosen theme shows without a message" wait_until 10 overlay_visible "$APP_PID"
check "no message at the next start" test -z "$(managed_windows "$APP_PID")"

# --- The language file in use deleted: shown texts stay, windows still open
# (new texts in English), and the next start runs in English.
open_settings
win=$(titled_window "$APP_PID" 设置)
check "settings in Chinese" test -n "$win"
rm "$T/program/Lang/zh_CN.txt"
menu=$(open_tray_menu "$APP_PID")
check "tray menu still opens" test -n "$menu"
if [ -n "$menu" ]; then
  check "its texts stay Chinese" contains "$(ocr_window "$menu" chi_sim)" 退出
  xdotool key Escape
fi
close_hud_window "$win"
check "settings window closes" wait_until 5 not viewable "$win"
open_settings
check "settings open again, now in English" test -n "$(titled_window "$APP_PID" Settings)"
check "program still running" alive "$APP_PID"
kill -TERM "$APP_PID"
check "ends cleanly (status 0)" exits_cleanly "$APP_PID"
start_app
check "starts without its language file" wait_until 10 tray_icon_window "$APP_PID"
sleep 1
check "no message about the missing file" test -z "$(managed_windows "$APP_PID")"
menu=$(open_tray_menu "$APP_PID")
check "tray menu opens" test -n "$menu"
[ -n "$menu" ] && check "tray menu in English" contains "$(ocr_window "$menu" eng)" Exit
xdotool key Escape
check "the language choice is kept for when the file returns" test "$(setting LangName)" = zh_CN
test_end
