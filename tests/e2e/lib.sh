# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for whole-program tests. Source after setting SONALUME_BIN_DIR and
# E2E_STATE (ctest passes both); each test gets its own program copy, HOME and
# runtime folder on the shared desktop.
#
# A test passes only when every check passed, the script exited 0 and it ran
# to its last line, which is `test_end`: a script cut short (an unset
# variable, a syntax error, an early exit) fails whatever had passed by then.
# Clean-ups a test needs at its end are registered with `at_exit`.
# shellcheck shell=bash
set -uo pipefail
# shellcheck source=/dev/null
source "$E2E_STATE/session.env"

TEST_NAME=$(basename "$0" .sh)
T=$(mktemp -d "$E2E_STATE/$TEST_NAME.XXXX")
ARTIFACTS=$E2E_STATE/artifacts/$TEST_NAME
mkdir -p "$T/program" "$T/home/Documents" "$T/run" "$T/cores" "$ARTIFACTS"
chmod 700 "$T/run"
cp -r "$SONALUME_BIN_DIR/sonalume" "$SONALUME_BIN_DIR/Res" "$SONALUME_BIN_DIR/Lang" "$T/program/"
export HOME=$T/home XDG_RUNTIME_DIR=$T/run
export XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
APP=$T/program/sonalume
APP_DATA=$T/home/Documents/Sonalume
FAILURES=0

REACHED_END=0
EXIT_HANDLERS=()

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
  EXIT_STATUS=""
  wait_until "${2:-10}" sh -c "! kill -0 $1" || return 1
  wait "$1"; EXIT_STATUS=$?
  return 0
}

# Waits for process $1 to end (bounded) with exit status 0; another status is printed.
exits_cleanly() {
  wait_exit "$@" || return 1
  [ "$EXIT_STATUS" -eq 0 ] || { echo "exit status $EXIT_STATUS"; return 1; }
}

# Starts the program in the background; APP_PID is its process id. It runs in
# T/cores with core dumps allowed, so a crash leaves a file there (with the
# kernel's plain "core" pattern) that fails the test.
start_app() {
  (cd "$T/cores" || exit; ulimit -c unlimited 2>/dev/null; exec "$APP" "$@") >>"$T/app.log" 2>&1 &
  APP_PID=$!
}

alive() { kill -0 "$1" 2>/dev/null; }

# The latest process id the desktop recorded for $1 (picom, tint2, ...): other
# desktops on this machine run the same programs, so never kill by name.
session_pid() { awk -v n="$1" '$1 == n {p = $2} END {print p}' "$E2E_STATE/pids"; }

# Stops that process; it leaves the desktop's list too, whose stop would
# otherwise signal whatever gets the id next.
stop_desktop_process() {  # name as in the list
  local pid
  pid=$(session_pid "$1")
  [ -n "$pid" ] && kill "$pid" && sed -i "/^$1 $pid\$/d" "$E2E_STATE/pids"
}

# Our processes: every sonalume started from this test's program copy.
app_pids() { pgrep -f "^$APP( |\$)" || true; }

# The last line of every test script.
test_end() { REACHED_END=1; }

# Runs at the test's exit (newest first), before the program copies end.
at_exit() { EXIT_HANDLERS=("$1" "${EXIT_HANDLERS[@]}"); }

# A crash or a sanitizer report fails the test for good: the run's retry of
# failed tests leaves out those named in this list.
record_hard_failure() {
  fail "$1"
  [ -n "${E2E_HARD_FAILURES:-}" ] && echo "e2e.${TEST_NAME%_test}: $1" >> "$E2E_HARD_FAILURES"
}

finish() {
  local status=$1 pid handler
  for handler in "${EXIT_HANDLERS[@]}"; do eval "$handler"; done
  for pid in $(app_pids); do kill -TERM "$pid" 2>/dev/null; done
  wait_until 5 sh -c "! pgrep -f '^$APP( |\$)'" || for pid in $(app_pids); do kill -KILL "$pid" 2>/dev/null; done
  # In a sanitizer build a report may not end the program; it still fails.
  if grep -qE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$T/app.log" 2>/dev/null; then
    record_hard_failure "sanitizer report in the program's output (app.log)"
  fi
  cp "$T/app.log" "$ARTIFACTS/" 2>/dev/null || true
  [ -z "$(ls -A "$T/cores")" ] || record_hard_failure "the program dumped core: $(ls "$T/cores" | tr '\n' ' ')"
  if [ "$REACHED_END" != 1 ]; then
    fail "the script stopped before its last line (exit status $status)"
  elif [ "$status" -ne 0 ]; then
    fail "the script exited with status $status"
  fi
  if [ "$FAILURES" -eq 0 ]; then
    rm -rf "$T"
    echo "$TEST_NAME: all checks passed"
    exit 0
  fi
  echo "$TEST_NAME: $FAILURES check(s) failed; screenshots and logs in $ARTIFACTS"
  exit 1
}
trap 'finish $?' EXIT

# A tone into a sink (the default one unless named); TONE_PID ends it, and the
# generator with it (broken pipe).
play_tone() {  # seconds [frequency] [sink]
  sox -n -c 2 -r 48000 -t wav - synth "$1" sine "${2:-1000}" vol 0.5 2>/dev/null \
    | paplay ${3:+-d "$3"} &
  TONE_PID=$!
}

# A private X server of one screen of that size; it becomes DISPLAY and
# PRIVATE_X its process id.
start_private_display() {  # WIDTHxHEIGHT
  local fd
  exec {fd}>"$T/display"
  Xvfb -displayfd "$fd" -screen 0 "${1}x24" -nolisten tcp -noreset >"$T/xvfb.log" 2>&1 &
  PRIVATE_X=$!
  exec {fd}>&-
  wait_until 10 test -s "$T/display" || return 1
  DISPLAY=:$(cat "$T/display")
  export DISPLAY
  wait_until 10 xdpyinfo
}

# A private X server of two 1920 x 1080 monitors side by side, LEFT and
# RIGHT; it becomes DISPLAY and PRIVATE_X its process id.
start_two_monitor_display() {
  start_private_display 3840x1080 || return 1
  xrandr --setmonitor LEFT 1920/508x1080/286+0+0 screen >/dev/null
  xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none >/dev/null
}

# That display (or one monitor of the size given) with a window manager and a
# plain blue desktop; the shared display is kept in SHARED_DISPLAY and the
# manager's id in WM_PID.
start_two_monitor_desktop() {  # [WIDTHxHEIGHT]
  SHARED_DISPLAY=$DISPLAY
  if [ -n "${1:-}" ]; then
    check "private $1 X server up" start_private_display "$1"
  else
    check "private X server up" start_two_monitor_display
  fi
  openbox --sm-disable >"$T/openbox.log" 2>&1 &
  WM_PID=$!
  check "window manager up" wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
  xsetroot -solid "rgb:3c/3c/c8"
}
# Ends the tone and the program copies, then the given processes and the
# private desktop, and goes back to the shared display.
stop_two_monitor_desktop() {  # process ids to stop before the window manager
  local pid
  kill "${TONE_PID:-}" 2>/dev/null
  for pid in $(app_pids); do kill -TERM "$pid" 2>/dev/null; done
  wait_until 5 sh -c "! pgrep -f '^$APP( |\$)'"
  for pid in "$@" ${WM_PID:-} ${PRIVATE_X:-}; do stop_pid "$pid"; done
  export DISPLAY=$SHARED_DISPLAY
}
# Where the overlay of a theme placed by alignStyle and alignPercent stands on
# an area (the work area unless given) as "X Y WIDTH HEIGHT", rounded as the
# program rounds (half to even); style 0 and others take the whole area.
theme_band() {  # alignStyle percent [area x y w h]
  local x y w h
  if [ $# -ge 6 ]; then x=$3 y=$4 w=$5 h=$6
  else read -r x y w h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g'); fi
  python3 -c "
s, p, x, y, w, h = $1, $2, $x, $y, $w, $h
r = lambda v: int(round(v))
print(*{1: (x, y + r(h * (100 - p) / 100), w, r(h * p / 100)), 2: (x, y, w, r(h * p / 100)),
        3: (x, y, r(w * p / 100), h), 4: (x + r(w * (100 - p) / 100), y, r(w * p / 100), h),
        5: (x + r(w * (100 - p) / 100 / 2), y + r((h - w * p / 100) / 2), r(w * p / 100), r(w * p / 100)),
        6: (x, y + r(h * (100 - p) / 100 / 2), w, r(h * p / 100)),
        7: (x + r(w * (100 - p) / 100 / 2), y, r(w * p / 100), h)}.get(s, (x, y, w, h)))"
}
# A whole-number attribute of a theme file, such as alignPercent.
theme_number() {  # theme.snt, attribute
  grep -o "$2=\"[0-9]*\"" "$1" | grep -o '[0-9]*'
}
# The place of a theme file's overlay on the shared desktop's only monitor.
theme_place() {  # theme.snt
  local style percent area=()
  style=$(theme_number "$1" alignStyle) || return 1
  percent=$(theme_number "$1" alignPercent) || return 1
  grep -q 'excludeTaskBarArea="false"' "$1" && area=(0 0 1920 1080)
  theme_band "$style" "$percent" "${area[@]}"
}
overlay_geometry() { local w; w=$(overlay_of "$APP_PID") && [ -n "$w" ] && window_geometry "$w" && echo "$X $Y $WIDTH $HEIGHT"; }
# The overlay shows, at the place its theme file gives.
overlay_at_theme() {  # theme.snt
  local place
  place=$(theme_place "$1") && overlay_visible "$APP_PID" && [ "$(overlay_geometry)" = "$place" ]
}

# The Default theme's band height, in percent of its monitor's.
default_band_percent() {
  theme_number "$T/program/Res/Themes/Default/theme.snt" alignPercent
}

# Pink noise: every band moves, so bars stand across the whole overlay.
play_noise() {  # seconds
  sox -n -c 2 -r 48000 -t wav - synth "$1" pinknoise vol 0.6 2>/dev/null | paplay &
  TONE_PID=$!
}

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

# The overlay of process $1, mapped or not, and whether it shows.
overlay_of() { xdotool search --all --pid "$1" --name '^Sonalume Spectrum$' 2>/dev/null | head -n 1; }
overlay_visible() { local w; w=$(overlay_of "$1") && [ -n "$w" ] && viewable "$w"; }

# Pixels of the overlay's band that differ from the desktop just above it (or
# at the point given, for a band at the top), the best of a few screenshots.
bar_pixels() {  # screenshot name [desktop x y]
  local img="python3 $(dirname "${BASH_SOURCE[0]}")/image_tool.py" shot desktop n best=0
  window_geometry "$(overlay_of "$APP_PID")"
  for _ in 1 2 3 4 5; do
    shot=$(screenshot "$1")
    desktop=$($img pixel "$shot" "${2:-5}" "${3:-$((Y - 5))}" | tr ' ' ',')
    n=$((WIDTH * HEIGHT - $($img count "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT" "$desktop" 6)))
    [ "$n" -gt "$best" ] && best=$n
    [ "$best" -gt 1000 ] && break
    sleep 0.3
  done
  echo "$best"
}

# Visible override-redirect windows of process $1 on the root window, other
# than its overlay: its popup menus (the tray icon lives inside its host).
popup_windows() {
  local win info
  for win in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    info=$(xwininfo -id "$win" -children)
    grep -q "Override Redirect State: yes" <<<"$(xwininfo -id "$win")" \
      && grep -q "Parent window id: .*(the root window)" <<<"$info" \
      && ! grep -q '"Sonalume Spectrum' <<<"$info" && echo "$win"
  done
}

# The child of the root window that holds window $1: the window manager's
# frame of a managed window, the window itself otherwise.
top_level_of() {
  local win root parent
  win=$(printf '0x%x' "$1")
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -id "$win" -children 2>/dev/null | awk '/Parent window id:/ {print $4}'); do
    [ -n "$parent" ] || return 1
    [ "$parent" = "$root" ] && { echo "$win"; return 0; }
    win=$parent
  done
  return 1
}

# Where window $1 stands in the X server's stacking order, 1 at the top.
stack_position() {
  local top
  top=$(top_level_of "$1") || return 1
  xwininfo -root -children | awk '/^ +0x/ {print $1}' | grep -nx "$top" | cut -d: -f1
}

stacked_above() {  # window, other window: true when the first is higher
  local a b
  a=$(stack_position "$1") && b=$(stack_position "$2") && [ "$a" -lt "$b" ]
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

# The icon stands still: the tray may still be laying it out, and Qt may
# still replace its first icon window by another while the program starts.
icon_settled() {  # pid → prints the icon window
  local first second place
  first=$(tray_icon_window "$1") || return 1
  place=$(xwininfo -id "$first" 2>/dev/null | grep Absolute) || return 1
  sleep 0.3
  second=$(tray_icon_window "$1") || return 1
  [ "$second" = "$first" ] && [ "$(xwininfo -id "$second" 2>/dev/null | grep Absolute)" = "$place" ] \
    && echo "$second"
}

open_tray_menu() {  # pid → prints the menu window
  local icon attempt deadline menu="" win
  for attempt in 1 2; do
    for _ in 1 2 3 4 5 6 7 8 9 10; do  # about 3 s
      icon=$(icon_settled "$1") && break
      sleep 0.05
    done
    [ -n "$icon" ] || icon=$(tray_icon_window "$1") || return 1
    # shellcheck disable=SC2046
    xdotool mousemove $(window_center "$icon") click 3
    deadline=$((SECONDS + 5))
    while [ -z "$menu" ] && [ $SECONDS -lt $deadline ]; do
      # The icon's tooltip is a popup too, and may come first: the menu is the tall one.
      for win in $(popup_windows "$1"); do
        window_geometry "$win" && [ "${HEIGHT:-0}" -gt 80 ] && { menu=$win; break; }
      done
      [ -n "$menu" ] || sleep 0.1
    done
    [ -n "$menu" ] && { echo "$menu"; return 0; }
    # A click that missed the icon (a tray still moving it) opened the desktop's menu.
    xdotool key Escape
  done
  return 1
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
# The page mode defaults to one block of text; 4 (a column of lines) keeps
# rows that the block mode drops in windows of several groups.
ocr_window() {  # window, language (eng or chi_sim), [page mode]
  local shot
  shot=$(screenshot "ocr-$1" "$1")
  convert "$shot" -resize 300% -colorspace Gray "$T/ocr.png"
  tesseract "$T/ocr.png" - -l "$2" --psm "${3:-6}" 2>/dev/null | tr -d ' '
  # Tesseract reads dark ink on white best: light text on the program's dark
  # windows is read a second time, inverted and in two tones.
  convert "$shot" -resize 300% -colorspace Gray -negate -threshold 50% -bordercolor white \
    -border 30 "$T/ocr.png"
  tesseract "$T/ocr.png" - -l "$2" --psm "${3:-6}" 2>/dev/null | tr -d ' '
}

# Settings.ini as text. A missing file fails (and says so): a check that a
# value is absent must not pass because nothing was written at all.
ini() {
  [ -f "$APP_DATA/Settings.ini" ] || { echo "Settings.ini is missing" >&2; return 1; }
  iconv -f UTF-16LE -t UTF-8 "$APP_DATA/Settings.ini" | tr -d '\r'
}
setting() {  # key → its value in Settings.ini; fails when the file is missing
  local text
  text=$(ini) || return 1
  sed -n "s/^$1=//p" <<<"$text"
}
has_setting() { local text; text=$(ini) && grep -qxF -- "$1" <<<"$text"; }  # key=value
lacks_setting() { local text; text=$(ini) && ! grep -qxF -- "$1" <<<"$text"; }  # key=value
lacks_key() { local text; text=$(ini) && ! grep -q "^$1=" <<<"$text"; }
setting_is() { local v; v=$(setting "$1") && [ "$v" = "$2" ]; }
setting_is_not() { local v; v=$(setting "$1") && [ "$v" != "$2" ]; }

write_utf16_settings() {  # text with \n line ends → Settings.ini in UTF-16LE with mark
  mkdir -p "$APP_DATA"
  { printf '\xff\xfe'; printf '%b' "$1" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } > "$APP_DATA/Settings.ini"
}

# A dialog of the running program titled "Sonalume": a framed window of
# exactly that name (the tray icon and the manager match a name search too).
program_dialog() {
  local deadline=$((SECONDS + 10)) win
  while [ $SECONDS -lt $deadline ]; do
    for win in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
      xwininfo -id "$win" | grep -q "Override Redirect State: no" \
        && xprop -id "$win" _NET_WM_NAME | grep -qx '_NET_WM_NAME(UTF8_STRING) = "Sonalume"' \
        && { echo "$win"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# The settings window, from the tray menu.
open_settings() {
  open_tray_menu "$APP_PID" >/dev/null || return 1
  xdotool key Down Down Down Return  # Theme Config, Change Theme, Settings
}

# Picks item $3 of the list whose box has its top at $2 in window $1; the
# list drops below its box in rows of 19 pixels.
choose() {
  window_geometry "$1"
  xdotool mousemove $((X + 370)) $((Y + $2 + 11)) click 1
  sleep 0.5
  xdotool mousemove $((X + 370)) $((Y + $2 + 23 + 19 * $3 + 9)) click 1
  sleep 0.5
}

close_hud_window() {  # the close button in the title strip
  window_geometry "$1"
  xdotool mousemove $((X + WIDTH - 24)) $((Y + 16)) click 1
}

# The theme manager, from the tray menu (in English or Chinese): MANAGER is
# its window, WX and WY its corner.
THEMES=$APP_DATA/Themes
manager_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name '^(Theme Manage|主题管理)' 2>/dev/null | head -n 1; }
open_manager() {
  MANAGER=""
  open_tray_menu "$APP_PID" >/dev/null || return 1
  xdotool key Down Down Return   # Change Theme... is second
  wait_until 10 manager_window || return 1
  MANAGER=$(manager_window)
  window_geometry "$MANAGER"; WX=$X; WY=$Y
}
# The window (from window_geometry) and the overlay's band do not meet.
clear_of_band() {  # window
  local wx wy ww wh ox oy ow oh
  window_geometry "$1" || return 1
  wx=$X; wy=$Y; ww=$WIDTH; wh=$HEIGHT
  read -r ox oy ow oh < <(overlay_geometry) || return 1
  [ $((wx + ww)) -le "$ox" ] || [ $((ox + ow)) -le "$wx" ] || [ $((wy + wh)) -le "$oy" ] || [ $((oy + oh)) -le "$wy" ]
}
# Theme names in the order the library lists them: by name, letter case aside.
library() { local d; ls -U "$THEMES" | LC_ALL=C sort -f | while IFS= read -r d; do [ -f "$THEMES/$d/theme.snt" ] && echo "$d"; done; }
index_of() { library | grep -nxF -- "$1" | cut -d: -f1 | awk '{print $1 - 1}'; }
# Tiles of 200 x 160 in cells of 208 x 168, three to a row, from (20, 45) of
# the window; the list is scrolled to the top first.
tile_center() {  # index
  echo "$((WX + 24 + ($1 % 3) * 208 + 100)) $((WY + 45 + ($1 / 3) * 168 + 84))"
}
scroll_top() { xdotool mousemove $((WX + 300)) $((WY + 200)); for _ in 1 2 3 4 5 6; do xdotool click 4; done; sleep 0.2; }
click_tile() {  # index
  scroll_top
  # shellcheck disable=SC2046
  xdotool mousemove $(tile_center "$1") click 1
}
tile_menu() {  # theme name, keys to choose the item
  local name=$1; shift
  scroll_top
  # shellcheck disable=SC2046
  xdotool mousemove $(tile_center "$(index_of "$name")") click 3
  sleep 0.4
  xdotool key "$@"
}

# One pixel row of a screenshot across bars: BAR_WIDTHS and GAP_WIDTHS as
# "count width" pairs (most common first), BLURRED the pixels of bars unlike
# the bars' own colour. Fails without a screenshot.
read_bar_row() {  # screenshot x y width desktop-colour
  local runs
  runs=$(python3 "$(dirname "${BASH_SOURCE[0]}")/image_tool.py" runs "$1" "$2" "$3" "$4" 1 "$5" 3) \
    || return 1
  widths() { head -n 1 <<<"$runs" | grep -o "$1 [0-9]*" | awk '{print $2}' | sort | uniq -c | sort -rn | xargs; }
  BAR_WIDTHS=$(widths bar)
  GAP_WIDTHS=$(widths gap)
  BLURRED=$(tail -n 1 <<<"$runs" | awk '{print $2}')
  echo "bars (count width): $BAR_WIDTHS; gaps: $GAP_WIDTHS; blurred pixels: $BLURRED"
}
