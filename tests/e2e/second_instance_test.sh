#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start tells the user the program runs, or hands its argument to the
# first instance and waits until that one has handled it.
source "$(dirname "$0")/lib.sh"

start_app
FIRST=$APP_PID
check "first instance up" wait_until 10 tray_icon_window "$FIRST"

expect_running_notice() {  # expected text as OCR reads it, OCR language, screenshot name
  start_app
  local second=$APP_PID notice text
  notice=$(titled_window "$second" Sonalume)
  check "second start shows a notice ($3)" test -n "$notice"
  [ -n "$notice" ] || return
  sleep 0.3  # let it paint
  screenshot "$3" "$notice" >/dev/null
  text=$(ocr_window "$notice" "$2")
  check "notice says '$1'" contains "$text" "$1"
  xdotool key Return
  check "second instance ends after OK" wait_exit "$second"
  check "second instance exits 0" test "${EXIT_STATUS:-1}" -eq 0
  check "first instance undisturbed" alive "$FIRST"
}

expect_running_notice "Sonalumeisrunning" eng notice-english
# The second start reads the language from the settings like any start.
write_utf16_settings '[Root]\nisFirstRun=0\nLangName=zh_CN'
expect_running_notice "已在运行" chi_sim notice-chinese

# The sender waits while the receiver cannot answer.
# A whole zip without a theme: the receiver installs nothing and shows nothing.
printf 'note' > "$T/note.txt"
(cd "$T" && zip -q "some theme.snp" note.txt)
kill -STOP "$FIRST"
start_app "$T/some theme.snp"
HANDOVER=$APP_PID
sleep 1.5
check "hand-over waits for the first instance" alive "$HANDOVER"
kill -CONT "$FIRST"
check "hand-over ends once handled" wait_exit "$HANDOVER"
check "hand-over exits 0" test "${EXIT_STATUS:-1}" -eq 0
check "no window from the hand-over" test -z "$(managed_windows "$FIRST")"

# A package that is not there, or is no zip: the start that was asked says
# which, hands nothing over and ends with a failure status.
write_utf16_settings '[Root]\nisFirstRun=0'
printf 'plain text' > "$T/text.snp"
for case in "missing.snp|Thethemepackagewasnotfound" "text.snp|notaziparchive"; do
  file=${case%%|*}
  start_app "$T/$file"
  box=$(titled_window "$APP_PID" Sonalume)
  check "$file: the start says what is wrong" test -n "$box"
  if [ -n "$box" ]; then
    sleep 0.3
    screenshot "package-$file" "$box" >/dev/null
    check "$file: '${case#*|}'" contains "$(ocr_window "$box" eng)" "${case#*|}"
    xdotool key Return
  fi
  check "$file: the start ends" wait_exit "$APP_PID"
  check "$file: with a failure status" test "${EXIT_STATUS:-0}" -ne 0
  check "$file: nothing shown by the running program" test -z "$(managed_windows "$FIRST")"
done

for argument in "$T/Other.SNP" "not a package"; do
  start_app "$argument"
  check "argument '$argument' handed over and ignored" exits_cleanly "$APP_PID"
done
check "no window from those hand-overs" test -z "$(managed_windows "$FIRST")"
# An empty argument is no argument: the second start says the program runs.
start_app ""
notice=$(titled_window "$APP_PID" Sonalume)
check "an empty argument shows the running notice" test -n "$notice"
[ -n "$notice" ] && xdotool key Return
check "and ends cleanly after OK" exits_cleanly "$APP_PID"
check "first instance still running" alive "$FIRST"
check "first instance still has its icon" tray_icon_window "$FIRST"
test_end
