# Helpers for whole-program tests. Source after setting SONALUME_BIN_DIR and
# E2E_STATE (ctest passes both); each test gets its own program copy, HOME and
# runtime folder on the shared desktop.
# shellcheck shell=bash
set -uo pipefail
# shellcheck source=/dev/null
source "$E2E_STATE/session.env"

TEST_NAME=$(basename "$0" .sh)
T=$(mktemp -d "$E2E_STATE/$TEST_NAME.XXXX")
ARTIFACTS=$E2E_STATE/artifacts/$TEST_NAME
mkdir -p "$T/program" "$T/home/Documents" "$T/run" "$ARTIFACTS"
chmod 700 "$T/run"
cp -r "$SONALUME_BIN_DIR/sonalume" "$SONALUME_BIN_DIR/Res" "$SONALUME_BIN_DIR/Lang" "$T/program/"
export HOME=$T/home XDG_RUNTIME_DIR=$T/run
export XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
APP=$T/program/sonalume
APP_DATA=$T/home/Documents/Sonalume
FAILURES=0

fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "ok: $*"; }
check() {  # description, command...
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

not() { ! "$@"; }
contains() { grep -qF -- "$2" <<<"$1"; }  # text, fragment

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# Waits (bounded) for process $1 to end; its exit status becomes EXIT_STATUS.
wait_exit() {
  wait_until "${2:-10}" sh -c "! kill -0 $1" || return 1
  wait "$1"; EXIT_STATUS=$?
  return 0
}

# Starts the program in the background; APP_PID is its process id.
start_app() {
  "$APP" "$@" >>"$T/app.log" 2>&1 &
  APP_PID=$!
}

alive() { kill -0 "$1" 2>/dev/null; }

# Our processes: every sonalume started from this test's program copy.
app_pids() { pgrep -f "^$APP( |\$)" || true; }

finish() {
  local pid
  for pid in $(app_pids); do kill -TERM "$pid" 2>/dev/null; done
  wait_until 5 sh -c "! pgrep -f '^$APP( |\$)'" || pkill -KILL -f "^$APP( |\$)"
  # In a sanitizer build a report may not end the program; it still fails.
  if grep -qE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$T/app.log" 2>/dev/null; then
    fail "sanitizer report in the program's output (app.log)"
  fi
  cp "$T/app.log" "$ARTIFACTS/" 2>/dev/null || true
  if [ "$FAILURES" -eq 0 ]; then
    rm -rf "$T"
    echo "$TEST_NAME: all checks passed"
    exit 0
  fi
  echo "$TEST_NAME: $FAILURES check(s) failed; screenshots and logs in $ARTIFACTS"
  exit 1
}
trap finish EXIT

window_pid() { xprop -id "$1" _NET_WM_PID 2>/dev/null | awk '{print $3}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"; }

# The icon window that the tray host embedded for process $1, if any.
tray_icon_window() {
  local tint2 win
  tint2=$(xdotool search --class tint2 2>/dev/null | head -n 1)
  [ -n "$tint2" ] || return 1
  for win in $(xwininfo -id "$tint2" -tree 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    [ "$(window_pid "$win")" = "$1" ] && { echo "$win"; return 0; }
  done
  return 1
}

# Visible override-redirect windows of process $1: its popup menus.
popup_windows() {
  local win
  for win in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xwininfo -id "$win" | grep -q "Override Redirect State: yes" && echo "$win"
  done
}

# Visible windows of process $1 that the window manager manages: anything a
# user would see as a window or taskbar entry (the embedded tray icon aside).
managed_windows() {
  local win icon
  icon=$(tray_icon_window "$1")
  for win in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    [ "$win" = "$((icon))" ] && continue
    xwininfo -id "$win" | grep -q "Override Redirect State: no" && echo "$win"
  done
}

# The first visible window of process $1 titled $2 (message boxes), waiting up to 10 s.
# --all: both conditions; by default xdotool takes windows matching either.
titled_window() {
  local deadline=$((SECONDS + 10)) win=""
  while [ -z "$win" ] && [ $SECONDS -lt $deadline ]; do
    win=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1)
    [ -n "$win" ] || sleep 0.1
  done
  [ -n "$win" ] && echo "$win"
}

# Absolute geometry of window $1 as X, Y, WIDTH, HEIGHT (xdotool's own
# report is off by the frame for managed windows).
window_geometry() {
  local info
  info=$(xwininfo -id "$1") || return 1
  X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ {print $2}' <<<"$info")
}

window_center() {  # prints "x y"
  window_geometry "$1"
  echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}

open_tray_menu() {  # pid → prints the menu window
  local icon
  icon=$(tray_icon_window "$1") || return 1
  # shellcheck disable=SC2046
  xdotool mousemove $(window_center "$icon") click 3
  local deadline=$((SECONDS + 5)) menu=""
  while [ -z "$menu" ] && [ $SECONDS -lt $deadline ]; do
    menu=$(popup_windows "$1" | head -n 1)
    [ -n "$menu" ] || sleep 0.1
  done
  [ -n "$menu" ] && echo "$menu"
}

screenshot() {  # name [window] → path of the PNG
  local out=$ARTIFACTS/$1.png
  if [ -n "${2:-}" ]; then
    window_geometry "$2"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$out"
  else
    import -window root "$out"
  fi
  echo "$out"
}

# Text in a window as OCR reads it (scaled up: tesseract wants big glyphs).
ocr_window() {  # window, language (eng or chi_sim)
  local shot
  shot=$(screenshot "ocr-$1" "$1")
  convert "$shot" -resize 300% -colorspace Gray "$T/ocr.png"
  tesseract "$T/ocr.png" - -l "$2" --psm 6 2>/dev/null | tr -d ' '
}

write_utf16_settings() {  # text with \n line ends → Settings.ini in UTF-16LE with mark
  mkdir -p "$APP_DATA"
  { printf '\xff\xfe'; printf '%b' "$1" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } > "$APP_DATA/Settings.ini"
}
