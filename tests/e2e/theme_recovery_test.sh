#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A user's themes go wrong while music plays: the chosen theme is gone at
# start, a package made by hand is opened, a package's theme does not load.
# A spectrum always shows (the first theme that loads, named in the notice),
# the stored choice waits for its theme, and hand-made packages land in the
# library.
source "$(dirname "$0")/lib.sh"
cleanup() {
  kill "${TONE_PID:-}" 2>/dev/null
}
at_exit cleanup

overlay_at() { [ "$(overlay_geometry)" = "$1" ]; }
# A theme folder below $T/hand with its own placement and a preview picture.
hand_theme() {  # folder, alignStyle, alignPercent [file content instead]
  mkdir -p "$T/hand/$1"
  cp "$T/program/Res/Themes/Default/preview.jpg" "$T/hand/$1/"
  printf '%s' "${4:-<theme><spectrum alignStyle=\"$2\" alignPercent=\"$3\" itemCount=\"30\" lineSize=\"20\" linePen.color=\"255,200,40,230\"/></theme>}" \
    > "$T/hand/$1/theme.snt"
}
# The notice the program shows, answered after its text is read.
notice_text() {  # screenshot name → the text as OCR reads it; the notice is closed
  local box
  box=$(program_dialog) || return 1
  sleep 1  # the box centres itself after it maps
  screenshot "$1" >/dev/null
  ocr_window "$box" eng | tr -d '\n' # a long path wraps where the box's width says
  xdotool windowactivate --sync "$box" >/dev/null 2>&1
  xdotool key Return
}
# Hands a package to the running program; waits until it is handled.
hand_over() {  # package
  local first=$APP_PID
  start_app "$1"
  HANDOVER=$APP_PID
  APP_PID=$first
}

DEFAULT_BAND=$(theme_band 1 28)
xsetroot -solid "rgb:3c/3c/c8"
write_utf16_settings '[Root]\nisFirstRun=0\nThemeName=Gone'
play_tone 170

# --- The chosen theme is gone at start: Default shows, with a notice.
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
box=$(program_dialog)
check "a notice at start" test -n "$box"
check "the spectrum runs while the notice is up" wait_until 10 overlay_visible "$APP_PID"
check "the overlay shows Default ($(overlay_geometry))" wait_until 5 overlay_at "$DEFAULT_BAND"
text=$(notice_text gone-at-start)
check "the notice says in plain words that the theme is missing" contains "$text" "wasnotfoundinthethemesfolder"
check "names the theme" contains "$text" Gone
check "no file-format jargon" test "${text/xul/}" = "$text"
check "and which theme is shown instead" contains "$text" "isshowninstead"
check "by name" contains "$text" "Default"
bars=$(bar_pixels default-instead)
check "Default's bars drawn ($bars pixels)" test "$bars" -gt 1000
check "the stored choice stays" test "$(setting ThemeName)" = Gone

# The theme comes back: the next start shows it without a word.
cp -r "$THEMES/Side Glow" "$THEMES/Gone"
kill -TERM "$APP_PID"; wait_exit "$APP_PID"
start_app
check "restarted" wait_until 10 tray_icon_window "$APP_PID"
check "the returned theme shows" wait_until 10 overlay_at "$(theme_band 3 14)"
check "no notice" test -z "$(managed_windows "$APP_PID")"

# --- A theme folder zipped by hand, opened while the program runs.
hand_theme "Hand A" 2 20
(cd "$T/hand" && zip -qr "../Hand A.snp" "Hand A")
hand_over "$T/Hand A.snp"
check "the hand-over ends" wait_exit "$HANDOVER" 10
check "installed in the library" test -f "$THEMES/Hand A/theme.snt" -a -f "$THEMES/Hand A/preview.jpg"
check "nothing beside the library" test ! -e "$APP_DATA/Hand A"
check "stored as the chosen theme" test "$(setting ThemeName)" = "Hand A"
check "the overlay shows it ($(overlay_geometry))" wait_until 5 overlay_at "$(theme_band 2 20)"
check "no notice" test -z "$(managed_windows "$APP_PID")"
# The desktop is sampled at the screen's centre, outside the band.
drawn=$(bar_pixels hand-made-folder 960 540)
check "its bars drawn ($drawn pixels)" test "$drawn" -gt 1000

# A package of a theme folder further down installs no theme: nothing switches.
hand_theme "Deep" 4 10
(cd "$T/hand" && mkdir -p Pack && cp -r Deep Pack/ && zip -qr ../deep.snp Pack)
hand_over "$T/deep.snp"
check "the deep package is handled" wait_exit "$HANDOVER" 10
check "no theme switched" test "$(setting ThemeName)" = "Hand A"
check "the overlay stays" overlay_at "$(theme_band 2 20)"
check "no notice" test -z "$(managed_windows "$APP_PID")"

# --- A theme's files zipped without their folder, opened at start.
kill -TERM "$APP_PID"; wait_exit "$APP_PID"
hand_theme "flat" 4 15
(cd "$T/hand/flat" && zip -q "../../Flat B.snp" theme.snt preview.jpg)
start_app "$T/Flat B.snp"
check "started with the package" wait_until 10 tray_icon_window "$APP_PID"
check "installed as the package's name" test -f "$THEMES/Flat B/theme.snt" -a -f "$THEMES/Flat B/preview.jpg"
check "nothing in the user's folder itself" test ! -e "$APP_DATA/theme.snt" -a ! -e "$APP_DATA/preview.jpg"
check "stored as the chosen theme" test "$(setting ThemeName)" = "Flat B"
check "the overlay shows it ($(overlay_geometry))" wait_until 10 overlay_at "$(theme_band 4 15)"
check "no notice" test -z "$(managed_windows "$APP_PID")"
drawn=$(bar_pixels hand-made-flat 960 540)
check "its bars drawn ($drawn pixels)" test "$drawn" -gt 1000

# --- A package whose theme does not load: Default shows instead.
hand_theme "Bad C" 2 20 '<theme><spectrum alignStyle="2"></theme>'
(cd "$T/hand" && zip -qr "../Bad C.snp" "Bad C")
hand_over "$T/Bad C.snp"
text=$(notice_text bad-package)
check "the notice says in plain words that the theme is damaged" contains "$text" "isdamaged"
check "names the theme" contains "$text" "BadC"
check "and which theme is shown instead" contains "$text" "isshowninstead"
check "by name" contains "$text" "Default"
check "the hand-over ends once answered" wait_exit "$HANDOVER" 10
check "the overlay shows Default ($(overlay_geometry))" wait_until 5 overlay_at "$DEFAULT_BAND"
check "and draws the sound" wait_until 5 overlay_visible "$APP_PID"
check "the package's theme stays the stored choice" test "$(setting ThemeName)" = "Bad C"
check "program still running" alive "$APP_PID"
test_end
