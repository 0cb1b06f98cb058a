#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound source: a tone on a second, non-default sink shows only once that
# sink is chosen in the settings window; the choice survives a restart, and
# while the chosen sink is away the default output is shown instead, quietly,
# until the sink is back.
source "$(dirname "$0")/lib.sh"


SINK=source_sink
MODULE=$(pactl load-module module-null-sink sink_name=$SINK rate=48000 channels=2 \
  sink_properties=device.description=Second_output)
TONES=()
cleanup() {
  kill "${TONES[@]}" 2>/dev/null
  [ -n "${MODULE:-}" ] && pactl unload-module "$MODULE" 2>/dev/null
}
at_exit cleanup
check "second sink loaded" test -n "$MODULE"
tone_on() { play_tone 60 "$1" "$2"; TONES+=("$TONE_PID"); }
stop_tones() { kill "${TONES[@]}" 2>/dev/null; TONES=(); sleep 0.5; }

xsetroot -solid "rgb:3c/3c/c8"
write_utf16_settings '[Root]\nisFirstRun=0\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1'
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
sleep 2 # capture open
tone_on 1000 $SINK
check "on the default output, the second sink's tone shows nothing" \
  not wait_until 3 overlay_visible "$APP_PID"

open_settings
win=$(titled_window "$APP_PID" Settings)
check "settings window opens" test -n "$win"
[ -n "$win" ] || exit 1
sleep 0.3
text=$(ocr_window "$win" eng)
check "the sound source row shows" contains "$text" Soundsource
check "the default output is the choice" contains "$text" Defaultoutput
# The list: the default output, then the outputs in the server's order (ours
# was loaded last), then the inputs.
outputs=$(pactl list short sinks | wc -l)
window_geometry "$win"
xdotool mousemove $((X + 370)) $((Y + 326 + 11)) click 1
sleep 0.5
screenshot sound-source-list-english >/dev/null
xdotool mousemove $((X + 370)) $((Y + 326 + 23 + 19 * outputs + 9)) click 1
check "the second sink is stored" wait_until 5 has_setting SoundSource=$SINK
check "chosen, its tone shows the overlay" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels chosen-sink)
check "bars drawn from the chosen sink's tone ($bars pixels)" test "$bars" -gt 1000
screenshot sound-source-chosen-english "$win" >/dev/null
text=$(ocr_window "$win" eng)
check "the list names it by its description" contains "$text" Second_output

choose "$win" 115 1  # zh_CN
check "zh_CN stored" wait_until 5 has_setting LangName=zh_CN
sleep 0.5
screenshot sound-source-chinese "$win" >/dev/null
text=$(ocr_window "$win" chi_sim)
check "the row in Chinese" contains "$text" 声音来源
check "and the monitors row beneath" contains "$text" 显示于
check "the choice kept across the language change" has_setting SoundSource=$SINK
choose "$win" 326 0
check "back to the default output leaves the file" wait_until 5 lacks_setting SoundSource=$SINK
check "and the second sink's tone no longer shows" wait_until 8 not overlay_visible "$APP_PID"
kill -TERM "$APP_PID"
wait_exit "$APP_PID" 10

# Stored, from the start; away and back while the program runs.
write_utf16_settings "[Root]\nisFirstRun=0\nSoundSource=$SINK\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1"
start_app
check "program up again" wait_until 10 tray_icon_window "$APP_PID"
check "the stored choice is recorded after a restart" wait_until 10 overlay_visible "$APP_PID"
stop_tones
pactl unload-module "$MODULE"
check "the chosen sink went away: nothing plays" wait_until 8 not overlay_visible "$APP_PID"
tone_on 2000 ci_sink
check "meanwhile the default output shows" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels stand-in)
check "bars drawn from the default output ($bars pixels)" test "$bars" -gt 1000
check "no notice about the missing sink" test -z "$(managed_windows "$APP_PID")"
stop_tones
MODULE=$(pactl load-module module-null-sink sink_name=$SINK rate=48000 channels=2)
check "the default output silent, the overlay hides" wait_until 8 not overlay_visible "$APP_PID"
tone_on 1000 $SINK
check "the sink is back: its tone shows again" wait_until 8 overlay_visible "$APP_PID"
check "program still running" alive "$APP_PID"
test_end
