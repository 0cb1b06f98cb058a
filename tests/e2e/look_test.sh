#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every window, menu and dialog the program opens, in English and in Chinese:
# one dark look, text that stands out from its background by 4.5:1 or more
# (measured on the screenshots), a control with the keyboard when a window
# opens, Escape that closes, and theme tiles reached with arrows and Enter.
source "$(dirname "$0")/lib.sh"
CONTRAST="python3 $(dirname "$0")/contrast.py"

# The fewest words OCR must read surely in each window (about half of those
# it reads today): text that turns faint is read less surely, and drops out.
legible() {  # screenshot name, window, OCR language, fewest words
  local shot status report=$ARTIFACTS/$1.contrast.txt
  sleep 0.4 # drawn
  shot=$(screenshot "$1" "$2")
  $CONTRAST "$shot" "$3" 4.5 "$4" >"$report" 2>&1
  status=$?
  check "$1: dark, text at 4.5:1 or more ($(tail -n 2 "$report" | tr '\n' ' '))" test "$status" -eq 0
}
menu_command() {  # how many Down presses reach it
  open_tray_menu "$APP_PID" >/dev/null || return 1
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}
escape_closes() {  # name, window
  xdotool key Escape
  check "$1: Escape closes it" wait_until 5 not viewable "$2"
}
click_in() {  # window, x, y in it
  window_geometry "$1"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
  sleep 0.4
}

look_at_everything() {  # OCR language; titles: settings, about, designer, colour dialog
  local lang=$1 win before
  start_app
  FIRST=$APP_PID
  check "$lang: tray icon" wait_until 10 tray_icon_window "$APP_PID"

  # A package handed over: the note that says it is installed, in our own
  # balloon (this desktop runs no notification service).
  mkdir -p "$T/hand/Look $lang" && cp "$THEMES/Default/"* "$T/hand/Look $lang/"
  (cd "$T/hand" && zip -qr "../Look $lang.snp" "Look $lang")
  start_app "$T/Look $lang.snp"
  check "$lang: the package is handed over" exits_cleanly "$APP_PID"
  APP_PID=$FIRST
  win=$(titled_window "$APP_PID" "Sonalume Notification")
  check "$lang: a note tells the theme is installed" test -n "$win"
  [ -n "$win" ] && legible "$lang-notification" "$win" "$lang" 2

  win=$(open_tray_menu "$APP_PID")
  check "$lang: tray menu open" test -n "$win"
  [ -n "$win" ] && legible "$lang-tray-menu" "$win" "$lang" 6
  xdotool key Escape

  open_settings
  win=$(titled_window "$APP_PID" "$2")
  check "$lang: settings open" test -n "$win"
  legible "$lang-settings" "$win" "$lang" 12
  # The first control has the keyboard: Space turns the login start off and on.
  xdotool key space
  check "$lang: settings open with the first control focused" wait_until 5 setting_is AutoStart 0
  xdotool key space
  wait_until 5 setting_is AutoStart 1
  escape_closes "$lang settings" "$win"

  open_manager
  check "$lang: theme manager open" test -n "$MANAGER"
  sleep 1 # the tiles load after the window shows
  legible "$lang-theme-manager" "$MANAGER" "$lang" 4
  before=$(setting ThemeName)
  xdotool key Right Return
  check "$lang: a tile chosen with an arrow and Enter" wait_until 5 setting_is_not ThemeName "$before"
  xdotool key Left Return
  check "$lang: and back" wait_until 5 setting_is ThemeName "${before:-Default}"
  escape_closes "$lang theme manager" "$MANAGER"

  menu_command 5
  win=$(titled_window "$APP_PID" "$3")
  check "$lang: about open" test -n "$win"
  legible "$lang-about" "$win" "$lang" 2
  escape_closes "$lang about" "$win"

  # The update server is unreachable: progress, then the message box.
  menu_command 4
  win=$(program_dialog)
  check "$lang: the failed check says so" test -n "$win"
  [ -n "$win" ] && legible "$lang-update-failed" "$win" "$lang" 6 && xdotool key Return

  menu_command 1
  win=$(titled_window "$APP_PID" "$4 .*")
  check "$lang: designer open" test -n "$win"
  [ -n "$win" ] && designer_look "$lang" "$win" "$5"

  kill -TERM "$APP_PID"
  check "$lang: the program ends cleanly on TERM" exits_cleanly "$APP_PID"
}

designer_look() {  # OCR language, designer window, colour dialog title
  local lang=$1 win=$2 question
  legible "$lang-designer" "$win" "$lang" 18
  click_in "$win" 190 22  # Fill Color
  click_in "$win" 140 61  # Solid Color
  legible "$lang-designer-fill" "$win" "$lang" 6
  click_in "$win" 305 99  # the colour list, down to "Custom..."
  xdotool key End Return
  question=$(titled_window "$APP_PID" "$3.*")
  check "$lang: colour dialog open" test -n "$question"
  if [ -n "$question" ]; then
    legible "$lang-colour-dialog" "$question" "$lang" 9
    escape_closes "$lang colour dialog" "$question"
  fi
  click_in "$win" 70 22   # Spectrum
  click_in "$win" 300 58  # Style: an edit
  xdotool key Down Return
  sleep 0.3
  xdotool key Escape
  question=$(program_dialog)
  check "$lang: Escape with edits asks first" test -n "$question"
  if [ -n "$question" ]; then
    legible "$lang-unsaved-question" "$question" "$lang" 3
    xdotool key Tab space # Discard
  fi
  check "$lang: then the designer closes" wait_until 5 not viewable "$win"
}

write_utf16_settings '[Root]\nisFirstRun=0\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1'
look_at_everything eng Settings About Designer 'Select Colou?r'
write_utf16_settings '[Root]\nisFirstRun=0\nLangName=zh_CN\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1'
look_at_everything chi_sim 设置 关于 设计器 选择颜色
test_end
