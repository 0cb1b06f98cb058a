#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Commands for scripts and keys: a second start with --hide, --theme NAME and
# the rest hands them to the running program and returns once they are done;
# with none running they fail with one line, except --show and --theme,
# which start the program.
source "$(dirname "$0")/lib.sh"

# One line on stderr and the exit status: OUT, ERR and STATUS.
run_command() {  # arguments...
  OUT=$("$APP" "$@" 2>"$T/stderr")
  STATUS=$?
  ERR=$(cat "$T/stderr")
}
# One line holding the fragment (and at most 200 characters, however long the input).
one_line_with() {  # text, fragment
  [ "$(printf '%s\n' "$1" | wc -l)" -eq 1 ] && [ ${#1} -lt 200 ] && contains "$1" "$2"
}
hidden() { ! overlay_visible "$APP_PID"; }
# Pixels (of 1920 x 1080) that differ between two screenshots.
differing_pixels() { compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

sorted_library() { library | LC_ALL=C sort -f; }

# With no program running every command but --show and --theme fails.
for verb in --hide --toggle --next-theme --previous-theme --settings --edit-theme --quit; do
  run_command "$verb"
  check "$verb with none running exits 1" test "$STATUS" -eq 1
  check "$verb with none running says so in one line ($ERR)" one_line_with "$ERR" "is not running"
done
check "none of them started the program" test -z "$(app_pids)"

# Keep a steady tone playing, so the overlay shows and holds still.
sox -n -c 2 -r 48000 -t wav - synth 170 sine 200 sine 1500 vol 0.4 2>/dev/null | paplay &
SOUND=$!
at_exit 'kill "${SOUND:-}" 2>/dev/null'

start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "overlay shows with the tone" wait_until 10 overlay_visible "$APP_PID"
[ -d "$THEMES/Neon Rings" ] || { fail "the shipped theme Neon Rings is missing"; test_end; exit 1; }

run_command --hide
check "--hide exits 0 (${ERR:-no message})" test "$STATUS" -eq 0
check "--hide unmaps the overlay at once" hidden
sleep 2
check "the overlay stays hidden while the tone plays" hidden
check "--hide is stored as the tray's Hide Spectrum is" test "$(setting SpectrumHidden)" = 1
run_command --toggle
check "--toggle exits 0" test "$STATUS" -eq 0
check "--toggle brings the overlay back" wait_until 5 overlay_visible "$APP_PID"
check "and stores it" test "$(setting SpectrumHidden)" = 0
# A key daemon or a remote shell may have no display: the command goes over all the same.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$APP" --hide 2>"$T/stderr"
check "--hide without a display exits 0 ($(cat "$T/stderr"))" test $? -eq 0
check "and hides the overlay" wait_until 5 hidden
run_command --show
check "--show brings it back" wait_until 5 overlay_visible "$APP_PID"

# --theme: another look drawn, and the choice stored.
sleep 1
before=$(screenshot theme-before)
sleep 0.5
still=$(screenshot theme-before-again)
run_command --theme "Neon Rings"
check "--theme 'Neon Rings' exits 0 (${ERR:-no message})" test "$STATUS" -eq 0
check "ThemeName=Neon Rings stored" setting_is ThemeName "Neon Rings"
check "the overlay moved to the theme's place" \
  wait_until 5 overlay_at_theme "$THEMES/Neon Rings/theme.snt"
sleep 1
after=$(screenshot theme-after)
steady=$(differing_pixels "$before" "$still")
changed=$(differing_pixels "$before" "$after")
check "the drawing changed ($changed pixels, $steady while nothing changed)" \
  test "$changed" -gt $((steady * 3 + 2000))

# Bad input: a clear error, nothing changed.
settings_sum=$(md5sum < "$APP_DATA/Settings.ini")
long_name=$(head -c 10240 /dev/zero | tr '\0' x)
run_command --theme "Neon Ringz"
check "an unknown theme exits 1" test "$STATUS" -eq 1
check "in one line naming close names ($ERR)" one_line_with "$ERR" "close names: Neon Rings"
for name in "$long_name" "../Default" "Default/../Firefly" "a/b" ".hidden"; do
  run_command --theme "$name"
  check "--theme '${name:0:20}' exits 1" test "$STATUS" -eq 1
  check "with one short line (${#ERR} characters)" one_line_with "$ERR" "cannot be a theme name"
done
run_command --theme ""
check "an empty theme name is a usage error" test "$STATUS" -eq 2
check "that says what is missing" contains "$ERR" "--theme needs a theme name"
run_command --frobnicate
check "an unknown verb is a usage error" test "$STATUS" -eq 2
check "that names it" contains "$ERR" "unknown option '--frobnicate'"
run_command --hide now
check "a verb with a stray argument is a usage error" test "$STATUS" -eq 2
check "nothing was stored by the bad commands" test "$(md5sum < "$APP_DATA/Settings.ini")" = "$settings_sum"
check "the overlay still shows Neon Rings" overlay_at_theme "$THEMES/Neon Rings/theme.snt"
check "the program lives on" alive "$APP_PID"

# --next-theme walks the sorted library and wraps; --previous-theme goes back.
mapfile -t names < <(sorted_library)
count=${#names[@]}
start=0
for i in "${!names[@]}"; do [ "${names[$i]}" = "Neon Rings" ] && start=$i; done
walked=ok
for ((step = 1; step <= count; step++)); do
  expected=${names[$(((start + step) % count))]}
  run_command --next-theme
  [ "$STATUS" -eq 0 ] && setting_is ThemeName "$expected" || { walked="step $step: $(setting ThemeName), not $expected ($ERR)"; break; }
done
check "--next-theme walks all $count themes in name order and wraps ($walked)" test "$walked" = ok
run_command --previous-theme
check "--previous-theme steps back" setting_is ThemeName "${names[$(((start + count - 1) % count))]}"
run_command --next-theme

# --list-themes needs no running program; here it runs.
expected_list=$(for n in "${names[@]}"; do [ "$n" = "Neon Rings" ] && echo "* $n" || echo "  $n"; done)
run_command --list-themes
check "--list-themes prints the library in order, the current one marked" \
  test "$OUT" = "$expected_list"

run_command --settings
check "--settings exits 0" test "$STATUS" -eq 0
check "--settings opens a window" wait_until 5 sh -c "[ -n \"\$(xdotool search --onlyvisible --pid $APP_PID --name '^(Settings|设置)' 2>/dev/null)\" ]"
screenshot settings-window >/dev/null

# --edit-theme opens the designer; while it holds edits, no command switches
# the theme under it.
run_command --edit-theme
check "--edit-theme exits 0" test "$STATUS" -eq 0
DESIGNER=$(titled_window "$APP_PID" "Designer .*")
check "--edit-theme opens the designer on the current theme" \
  test "$(xdotool getwindowname "${DESIGNER:-0}" 2>/dev/null)" = "Designer — Neon Rings"
if [ -n "$DESIGNER" ]; then
  window_geometry "$DESIGNER"
  theme_sum=$(md5sum < "$THEMES/Neon Rings/theme.snt")
  xdotool mousemove $((X + 300)) $((Y + 58)) click 1; sleep 0.3   # Style
  xdotool key Down Return; sleep 0.3
  screenshot designer-edited >/dev/null
  run_command --next-theme
  check "--next-theme with unsaved designer edits exits 1" test "$STATUS" -eq 1
  check "saying why ($ERR)" one_line_with "$ERR" "unsaved edits"
  check "the theme stays" setting_is ThemeName "Neon Rings"
  check "and its file too" test "$(md5sum < "$THEMES/Neon Rings/theme.snt")" = "$theme_sum"
  run_command --quit
  check "--quit with unsaved designer edits exits 1" test "$STATUS" -eq 1
  check "saying why ($ERR)" one_line_with "$ERR" "unsaved edits"
  check "and the program goes on" alive "$APP_PID"
  xdotool mousemove $((X + 377)) $((Y + 458)) click 1   # Close
  question=$(program_dialog)
  check "closing asks about the edits" test -n "$question"
  xdotool key Tab space   # Discard
  check "the designer closes" wait_until 5 sh -c "[ -z \"\$(xdotool search --all --onlyvisible --pid $APP_PID --name '^Designer ' 2>/dev/null)\" ]"
fi

# --quit returns once the program has ended, and nothing is lost.
first=$APP_PID
run_command --quit
check "--quit exits 0 (${ERR:-no message})" test "$STATUS" -eq 0
check "the program had ended by then" not alive "$first"
check "it ended with status 0" exits_cleanly "$first"
check "ThemeName kept" setting_is ThemeName "Neon Rings"
run_command --list-themes
check "--list-themes without a running program" test "$OUT" = "$expected_list"
run_command --hide
check "--hide after --quit exits 1" test "$STATUS" -eq 1

# --theme and --show start the program when none runs.
run_command --theme "no such theme"
check "--theme with an unknown name starts nothing" test "$STATUS" -eq 1
check "and leaves no program" test -z "$(app_pids)"
start_app --theme "Side Glow"
check "--theme starts the program" wait_until 10 tray_icon_window "$APP_PID"
check "with that theme stored" setting_is ThemeName "Side Glow"
check "and shown" wait_until 5 overlay_at_theme "$THEMES/Side Glow/theme.snt"
screenshot started-with-theme >/dev/null
run_command --hide
check "hidden before the next start" wait_until 5 hidden
run_command --quit
check "and ended" exits_cleanly "$APP_PID"
start_app --show
check "--show starts the program" wait_until 10 tray_icon_window "$APP_PID"
check "with the spectrum shown again" wait_until 10 overlay_visible "$APP_PID"
check "and stored so" test "$(setting SpectrumHidden)" = 0
run_command --quit
check "ended again" exits_cleanly "$APP_PID"
test_end
