#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The update check against a version file server on 127.0.0.1: the automatic
# check after start, "Check Update" with its progress window, the messages
# (also when the server gives no answer) and the pages opened (recorded by a
# stand-in for xdg-open).
source "$(dirname "$0")/lib.sh"

SERVER=$T/server
mkdir -p "$SERVER" "$T/bin"
python3 "$(dirname "$0")/version_server.py" "$SERVER" &
SERVER_PID=$!
at_exit 'kill "$SERVER_PID" 2>/dev/null'
wait_until 10 test -s "$SERVER/port" || { fail "version server did not start"; exit 1; }
PORT=$(cat "$SERVER/port")
serve() { printf '%s' "$1" > "$SERVER/body"; echo "${2:-200}" > "$SERVER/status"; echo "${3:-0}" > "$SERVER/delay"; }
requests() { cat "$SERVER/requests" 2>/dev/null | wc -l; }
has_requests() { test "$(requests)" -ge "$1"; }

# Qt opens pages with the first xdg-open on the PATH.
export OPENED=$T/opened
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "$OPENED"\n' > "$T/bin/xdg-open"
chmod +x "$T/bin/xdg-open"
export PATH=$T/bin:$PATH
opened_count() { wc -l < "$OPENED" 2>/dev/null || echo 0; }
last_opened() { tail -n 1 "$OPENED" 2>/dev/null; }
last_opened_is() { test "$(last_opened)" = "$1"; }
# Exactly one page opened since the count was $1, and it is $2.
opened_one_since() { test "$(opened_count)" -eq $(($1 + 1)) && last_opened_is "$2"; }

# Answers the box with a key, focusing it first: the window manager need not
# give focus to a box that appears while the user does nothing.
answer() {  # box, key
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  xdotool key "$2"
}

check_update() {  # through the tray menu: Theme Config, Change Theme, Settings, Check Update
  open_tray_menu "$APP_PID" >/dev/null && xdotool key Down Down Down Down Return
}

# A manual check whose answer is a box saying TEXT; BOX is that box.
expect_box() {  # description, screenshot name, OCR language, text as OCR reads it
  check_update
  BOX=$(titled_window "$APP_PID" Sonalume)
  check "$1" test -n "$BOX"
  [ -n "$BOX" ] || return 1
  sleep 1  # the box centres itself after it maps
  screenshot "$2" "$BOX" >/dev/null
  check "$1: '$4'" contains "$(ocr_window "$BOX" "$3")" "$4"
}

write_utf16_settings "[Root]\nisFirstRun=0\nUpdateServerHost=127.0.0.1:$PORT\nChineseMirrorHost=localhost:$PORT"

# The automatic check, 3 s after start, fails: nothing at all is shown.
serve "=9.0.0.0" 404
start_app
check "tray icon" wait_until 10 tray_icon_window "$APP_PID"
check "automatic check asks the server" wait_until 10 has_requests 1
IFS=$'\t' read -r path host agent pragma < "$SERVER/requests"
check "asks for the version file" test "$path" = /slx_update/ver.txt
check "of the international host" test "$host" = "127.0.0.1:$PORT"
check "with the documented user agent" test "$agent" = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)"
check "bypassing caches" test "$pragma" = no-cache
sleep 1.5
check "a failed automatic check shows nothing" test -z "$(managed_windows "$APP_PID")"
check "and opens nothing" test "$(opened_count)" -eq 0

# A newer version: the progress window while the server takes its time,
# then the message, then the download page.
serve "http://127.0.0.1:9/download/page.html=9.0.0.0" 200 4
check_update
progress=$(titled_window "$APP_PID" "Check for Updates")
check "progress window shown" test -n "$progress"
if [ -n "$progress" ]; then
  sleep 0.3
  screenshot progress "$progress" >/dev/null
  window_geometry "$progress"
  check "progress window 310 x 150" test "${WIDTH}x$HEIGHT" = 310x150
  check "progress window says so" contains "$(ocr_window "$progress" eng)" "Checkingforupdates..."
fi
box=$(titled_window "$APP_PID" Sonalume)
check "newer version told" test -n "$box"
if [ -n "$box" ]; then
  sleep 1  # the box centres itself after it maps
  screenshot newer-version "$box" >/dev/null
  check "message names the version" contains "$(ocr_window "$box" eng)" "Sonalume9.0.0.0hasbeenreleased"
  check "progress window closed" not viewable "$progress"
  check "page opened only after the box" test "$(opened_count)" -eq 0
  answer "$box" Return
  check "download page opened" wait_until 5 last_opened_is http://127.0.0.1:9/download/page.html
fi

# No newer version: the question; Cancel opens nothing, OK the home page.
serve "=1.0.0.0"
for answer in Escape Return; do
  before=$(opened_count)
  check_update
  box=$(titled_window "$APP_PID" Sonalume)
  check "no newer version told ($answer)" test -n "$box"
  [ -n "$box" ] || continue
  sleep 0.3
  check "question asked ($answer)" contains "$(ocr_window "$box" eng)" "Youhavethelatestversion"
  answer "$box" "$answer"
  sleep 1
  if [ "$answer" = Escape ]; then
    check "Cancel opens nothing" test "$(opened_count)" -eq "$before"
  else
    check "OK opens the home page" wait_until 5 opened_one_since "$before" "http://127.0.0.1:$PORT"
  fi
done

# A manual check that gets no answer says so and offers the home page.
serve "" 503
before=$(opened_count)
if expect_box "a failed check is told" unreachable eng "Theupdateservercouldnotbereached.Visitthewebsite?"; then
  check "progress window closed" test -z "$(titled_window "$APP_PID" "Check for Updates")"
  answer "$BOX" Escape
  sleep 1
  check "No opens nothing" test "$(opened_count)" -eq "$before"
fi
if expect_box "a failed check is told again" unreachable-again eng "Theupdateservercouldnotbereached"; then
  answer "$BOX" Return
  check "Yes opens the home page" wait_until 5 opened_one_since "$before" "http://127.0.0.1:$PORT"
fi

# A server that never answers (until the time limit): the progress window
# stays until Escape or a click closes it.
serve "=9.0.0.0" 200 hang
check_update
progress=$(titled_window "$APP_PID" "Check for Updates")
check "progress window shown for a server that does not answer" test -n "$progress"
sleep 1
check "progress window stays while nothing comes" viewable "${progress:-0}"
answer "${progress:-0}" Escape
check "Escape closes it" wait_until 5 not viewable "${progress:-0}"
check_update
progress=$(titled_window "$APP_PID" "Check for Updates")
check "progress window shown again" test -n "$progress"
sleep 1
window_geometry "${progress:-0}" && xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) click 1
check "a click closes it" wait_until 5 not viewable "${progress:-0}"
check "nothing else shown" test -z "$(managed_windows "$APP_PID")"

# Two quick checks, both asked before the server answers: the first is
# abandoned, one answer arrives.
serve "=8.0.0.0" 200 3
before=$(opened_count)
asked=$(requests)
check_update
# The progress window takes the focus as it opens; a menu opened before that
# would close under it.
titled_window "$APP_PID" "Check for Updates" >/dev/null && sleep 0.5
check_update
check "both checks asked" wait_until 3 has_requests $((asked + 2))
box=$(titled_window "$APP_PID" Sonalume)
check "an answer arrives" test -n "$box"
answer "${box:-0}" Return
sleep 3
check "only one answer, progress window gone" test -z "$(managed_windows "$APP_PID")"
check "one page opened" test "$(opened_count)" -eq $((before + 1))

# A Chinese interface asks the mirror and opens its pages.
kill -TERM "$APP_PID"; wait_exit "$APP_PID"
write_utf16_settings "[Root]\nisFirstRun=0\nLangName=zh_CN\nUpdateServerHost=127.0.0.1:$PORT\nChineseMirrorHost=localhost:$PORT"
serve "=1.0.0.0"
: > "$SERVER/requests"
start_app
check "Chinese start" wait_until 10 tray_icon_window "$APP_PID"
check "automatic check of the mirror" wait_until 10 has_requests 1
check "asks the mirror host" test "$(cut -f2 "$SERVER/requests" | head -n 1)" = "localhost:$PORT"
sleep 1
check "no newer version, automatic: nothing shown" test -z "$(managed_windows "$APP_PID")"
before=$(opened_count)
if expect_box "manual check answers in Chinese" latest-chinese chi_sim "已经是最新版本"; then
  answer "$BOX" Return
  check "mirror home page opened" wait_until 5 opened_one_since "$before" "http://localhost:$PORT"
fi

serve "" 503
expect_box "a failed check is told in Chinese" unreachable-chinese chi_sim "无法连接到更新服务器" \
  && answer "$BOX" Escape
test_end
