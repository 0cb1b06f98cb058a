#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One application as the sound source: with PlayerA chosen only its tone
# shows, PlayerB's alone shows nothing, PlayerA's streams are mixed, and
# PlayerA ended and started again is followed; the choice survives a restart
# of the program. On the desktop's PulseAudio, or on PipeWire when
# pipewire_application_source_test.sh sources this with PLAYER=pw-play.
source "$(dirname "$0")/lib.sh"
PLAYER=${PLAYER:-paplay}

PLAYERS=()
cleanup() { kill "${PLAYERS[@]}" 2>/dev/null; }
at_exit cleanup
# Starts application $1 playing a 60 s tone of $2 Hz; PLAYER_PID is its id.
play_as() {
  local file=$T/tone-$2.wav
  [ -f "$file" ] || sox -n -c 2 -r 48000 -t wav "$file" synth 60 sine "$2" vol 0.5 2>/dev/null
  if [ "$PLAYER" = pw-play ]; then
    pw-play -P "{ application.name = \"$1\" }" "$file" &
  else
    paplay --property=application.name="$1" "$file" &
  fi
  PLAYER_PID=$!
  PLAYERS+=("$PLAYER_PID")
}
stop_player() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

xsetroot -solid "rgb:3c/3c/c8"
write_utf16_settings '[Root]\nisFirstRun=0\nSoundSource=application:PlayerA\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1'
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
sleep 1 # capture open
play_as PlayerB 3000
b=$PLAYER_PID
check "another application's tone alone shows nothing" not wait_until 4 overlay_visible "$APP_PID"

open_settings
win=$(titled_window "$APP_PID" Settings)
check "settings window opens" test -n "$win"
text=$(ocr_window "$win" eng)
check "while PlayerA plays nothing, the list says so" contains "$text" "PlayerA(notplaying)"
play_as PlayerA 1000
a1=$PLAYER_PID
check "chosen, its tone shows the overlay" wait_until 8 overlay_visible "$APP_PID"
bars=$(bar_pixels chosen-application)
check "bars drawn from its tone ($bars pixels)" test "$bars" -gt 1000
sleep 1 # the open list refreshes by itself
text=$(ocr_window "$win" eng)
check "the open list now names it as playing" contains "$text" "Application:PlayerA"
check "and without the away mark" not contains "$text" "PlayerA(notplaying)"
screenshot application-chosen "$win" >/dev/null
window_geometry "$win"
xdotool mousemove $((X + 370)) $((Y + 326 + 11)) click 1
sleep 0.5
screenshot application-list >/dev/null
popup=$(popup_windows "$APP_PID" | head -n 1)
list=$( [ -n "$popup" ] && ocr_window "$popup" eng)
check "the open list names the players" contains "$list" "Application:PlayerB"
check "and names every device (no bare 'Output:')" not grep -qx 'Output:' <<<"$list"
xdotool key Escape
sleep 0.3
close_hud_window "$win"

# A second stream of the same application: mixed with the first.
play_as PlayerA 5000
a2=$PLAYER_PID
sleep 1.5
bars=$(bar_pixels both-streams)
check "both streams drawn ($bars pixels)" test "$bars" -gt 1000
if [ "$PLAYER" = pw-play ]; then
  check "both of its streams are linked to ours, PlayerB's not" \
    test "$(python3 "$(dirname "$0")/pw_graph.py" linked-count "$APP_PID")" = 2
fi
stop_player "$a1"
check "its second stream alone still shows" wait_until 3 overlay_visible "$APP_PID"
bars=$(bar_pixels second-stream)
check "bars drawn from the second stream ($bars pixels)" test "$bars" -gt 1000
stop_player "$a2"
check "PlayerA ended: hidden, though PlayerB plays on" wait_until 5 not overlay_visible "$APP_PID"
check "and stays hidden" not wait_until 3 overlay_visible "$APP_PID"
play_as PlayerA 1000
a1=$PLAYER_PID
check "PlayerA started again is followed" wait_until 8 overlay_visible "$APP_PID"
stop_player "$a1"
check "hidden again" wait_until 5 not overlay_visible "$APP_PID"

kill -TERM "$APP_PID"
wait_exit "$APP_PID" 10
check "the choice is stored" has_setting SoundSource=application:PlayerA
start_app
check "program up again" wait_until 10 tray_icon_window "$APP_PID"
sleep 1
check "after a restart PlayerB alone still shows nothing" not wait_until 3 overlay_visible "$APP_PID"
play_as PlayerA 1000
check "and PlayerA's tone shows" wait_until 8 overlay_visible "$APP_PID"
stop_player "$PLAYER_PID"
stop_player "$b"
if [ "$PLAYER" = pw-play ]; then
  check "hidden before the server restarts" wait_until 5 not overlay_visible "$APP_PID"
  check "the sound server restarts" bash "$(dirname "$0")/pipewire.sh" restart "$E2E_STATE"
  play_as PlayerB 3000
  check "after it, PlayerB alone still shows nothing" not wait_until 3 overlay_visible "$APP_PID"
  play_as PlayerA 1000
  check "and PlayerA's next tone shows within 3 s" wait_until 3 overlay_visible "$APP_PID"
  kill "${PLAYERS[@]}" 2>/dev/null
fi
check "no notice about sound" test -z "$(managed_windows "$APP_PID")"
check "program still running" alive "$APP_PID"
test_end
