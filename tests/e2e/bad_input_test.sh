#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Broken settings and language files: the program starts, nothing crashes and
# nothing is reported.
source "$(dirname "$0")/lib.sh"

starts_quietly() {  # description
  start_app
  check "$1: tray icon" wait_until 10 tray_icon_window "$APP_PID"
  sleep 1
  check "$1: still running" alive "$APP_PID"
  check "$1: no message shown" test -z "$(managed_windows "$APP_PID")"
  kill -TERM "$APP_PID"
  check "$1: ends cleanly on SIGTERM" exits_cleanly "$APP_PID"
  check "$1: exit status 0" test "${EXIT_STATUS:-1}" -eq 0
}

mkdir -p "$APP_DATA"
head -c 8192 /dev/urandom > "$APP_DATA/Settings.ini"
starts_quietly "random Settings.ini"
check "settings file rewritten as UTF-16LE" test "$(head -c 2 "$APP_DATA/Settings.ini" | od -An -tx1 | tr -d ' ')" = fffe

{ printf '\xff\xfe'; printf '[Root]\r\nLangName=zh_CN\r\nMoniterIndex=' | iconv -t UTF-16LE; printf '3'; } > "$APP_DATA/Settings.ini"
starts_quietly "truncated UTF-16 Settings.ini"

write_utf16_settings '[Root]\nisFirstRun=0\nLangName=Junk'
head -c 16384 /dev/urandom > "$T/program/Lang/Junk.txt"
starts_quietly "binary language file"
printf '\xfe\xff' > "$T/program/Lang/Junk.txt"; head -c 999 /dev/urandom >> "$T/program/Lang/Junk.txt"
starts_quietly "odd-length UTF-16BE language file"
test_end
