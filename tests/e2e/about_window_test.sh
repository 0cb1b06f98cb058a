#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The about window: a new one for every command, the home page of the
# interface language behind its link.
source "$(dirname "$0")/lib.sh"

mkdir -p "$T/bin"
export OPENED=$T/opened
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "$OPENED"\n' > "$T/bin/xdg-open"
chmod +x "$T/bin/xdg-open"
export PATH=$T/bin:$PATH
last_opened_is() { test "$(tail -n 1 "$OPENED" 2>/dev/null)" = "$1"; }

about() {  # through the tray menu; the About item is the fifth
  open_tray_menu "$APP_PID" >/dev/null && xdotool key Down Down Down Down Down Return
}
about_windows() {  # titled $1
  local win
  for win in $(managed_windows "$APP_PID"); do
    [ "$(xdotool getwindowname "$win")" = "$1 — Sonalume" ] && echo "$win"
  done
}
about_count_is() { test "$(about_windows "$1" | wc -l)" -eq "$2"; }
click_link() {  # the home page link, centred near the bottom
  window_geometry "$1"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 404 + 10)) click 1
}

write_utf16_settings '[Root]\nisFirstRun=0\nUpdateServerHost=www.example.org\nChineseMirrorHost=cn.example.org'
start_app
check "tray icon" wait_until 10 tray_icon_window "$APP_PID"

about
first=$(titled_window "$APP_PID" About)
check "About opens a window" test -n "$first"
about
check "a second About opens a second window" wait_until 5 about_count_is About 2
newest=$(about_windows About | grep -vx "${first:-0}" | head -n 1)
if [ -n "$newest" ]; then
  sleep 0.3
  screenshot about-english "$newest" >/dev/null
  window_geometry "$newest"
  check "391 x 452" test "${WIDTH}x$HEIGHT" = 391x452
  text=$(ocr_window "$newest" eng)
  check "shows the name" contains "$text" Sonalume
  check "shows the version" contains "$text" Ver
  click_link "$newest"
  check "link opens the international home page" wait_until 5 last_opened_is https://www.example.org
  window_geometry "$newest"
  xdotool mousemove $((X + WIDTH - 24)) $((Y + 16)) click 1
  check "close button closes it" wait_until 5 not viewable "$newest"
  check "the other stays" viewable "${first:-0}"
fi

kill -TERM "$APP_PID"; wait_exit "$APP_PID"
write_utf16_settings '[Root]\nisFirstRun=0\nLangName=zh_CN\nUpdateServerHost=www.example.org\nChineseMirrorHost=cn.example.org'
start_app
check "Chinese start" wait_until 10 tray_icon_window "$APP_PID"
about
win=$(titled_window "$APP_PID" 关于)
check "About titled in Chinese" test -n "$win"
if [ -n "$win" ]; then
  sleep 0.3
  screenshot about-chinese "$win" >/dev/null
  click_link "$win"
  check "link opens the mirror's home page" wait_until 5 last_opened_is https://cn.example.org
fi
test_end
