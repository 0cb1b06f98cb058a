#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The overlay never covers the program's own windows: the tray menu, the
# designer and a message box stand above it in the X server's stacking order
# (also after it hides for a silence and shows again), while other programs'
# windows stay under it. "Hide Spectrum" in the tray menu pauses it, and the
# choice outlives a restart.
source "$(dirname "$0")/lib.sh"

# A version file server, so that Check Update answers with a message box.
mkdir -p "$T/server"
printf '=1.0.0.0' > "$T/server/body"
python3 "$(dirname "$0")/version_server.py" "$T/server" &
SERVER_PID=$!
cleanup() { kill "${TONE_PID:-}" "${XEV_PID:-}" "${SERVER_PID:-}" 2>/dev/null; }
at_exit cleanup
wait_until 10 test -s "$T/server/port" || fail "version server did not start"

overlay_shown() { overlay_visible "$APP_PID"; }
overlay_hidden() { ! overlay_shown; }
# A silence hides the overlay and the next sound shows it again: each show
# puts it back on top of the others' windows.
silence_and_sound() {
  kill "$TONE_PID" 2>/dev/null
  check "the overlay hides in a silence" wait_until 5 overlay_hidden
  play_noise 120
  check "and shows again with sound" wait_until 8 overlay_shown
}
overlaps() {  # window, window
  local ax ay aw ah
  window_geometry "$1"; ax=$X ay=$Y aw=$WIDTH ah=$HEIGHT
  window_geometry "$2"
  [ $ax -lt $((X + WIDTH)) ] && [ $X -lt $((ax + aw)) ] && [ $ay -lt $((Y + HEIGHT)) ] && [ $Y -lt $((ay + ah)) ]
}

# A theme whose band is the whole work area: every window of ours lies in it.
mkdir -p "$APP_DATA/Themes/Everywhere"
sed 's/alignStyle="[0-9]*"/alignStyle="0"/' "$T/program/Res/Themes/Default/theme.snt" \
  > "$APP_DATA/Themes/Everywhere/theme.snt"
write_utf16_settings "[Root]\nisFirstRun=0\nThemeName=Everywhere\nUpdateServerHost=127.0.0.1:$(cat "$T/server/port")"
xsetroot -solid "rgb:3c/3c/c8"
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"

# Another program's window, raised and active before the sound starts.
xev -geometry 900x700+500+150 -name otherprogram > /dev/null 2>&1 &
XEV_PID=$!
wait_until 10 sh -c "xdotool search --name '^otherprogram\$'"
OTHER=$(xdotool search --name '^otherprogram$' | head -n 1)
xdotool windowactivate --sync "$OTHER" >/dev/null 2>&1

play_noise 120
check "noise shows the overlay" wait_until 8 overlay_shown
OVERLAY=$(overlay_of "$APP_PID")
check "another program's window stays under the overlay" stacked_above "$OVERLAY" "$OTHER"

# The tray menu.
MENU=$(open_tray_menu "$APP_PID")
check "tray menu open" test -n "$MENU"
check "the menu lies within the overlay" overlaps "$MENU" "$OVERLAY"
check "the menu stands above the overlay" stacked_above "$MENU" "$OVERLAY"
silence_and_sound
check "... also after the overlay showed again" stacked_above "$MENU" "$OVERLAY"
screenshot menu-above-bars >/dev/null
xdotool key Escape
check "menu closed" wait_until 5 not viewable "$MENU"

# The designer, opened from the menu (Theme Config, the first item).
open_tray_menu "$APP_PID" >/dev/null
xdotool key Down Return
DESIGNER=$(titled_window "$APP_PID" "Designer .*")
check "designer open" test -n "$DESIGNER"
check "the designer lies within the overlay" overlaps "$DESIGNER" "$OVERLAY"
check "the designer stands above the overlay" stacked_above "$DESIGNER" "$OVERLAY"
silence_and_sound
check "... also after the overlay showed again" stacked_above "$DESIGNER" "$OVERLAY"
check "... and the other program's window still under it" stacked_above "$OVERLAY" "$OTHER"
screenshot designer-above-bars >/dev/null

# A message box: Check Update finds no newer version.
open_tray_menu "$APP_PID" >/dev/null
xdotool key Down Down Down Down Return
BOX=$(program_dialog)
check "message box open" test -n "$BOX"
if [ -n "$BOX" ]; then
  check "the message box stands above the overlay" stacked_above "$BOX" "$OVERLAY"
  silence_and_sound
  check "... also after the overlay showed again" stacked_above "$BOX" "$OVERLAY"
  screenshot box-above-bars >/dev/null
  xdotool windowactivate --sync "$BOX" >/dev/null 2>&1
  xdotool key Escape
  check "message box answered" wait_until 5 not viewable "$BOX"
fi

# Closed (the designer's "Close"), the overlay is back above everything else.
window_geometry "$DESIGNER"
xdotool mousemove $((X + 377)) $((Y + 458)) click 1
check "designer closed" wait_until 5 not viewable "$DESIGNER"
xdotool windowactivate --sync "$OTHER" >/dev/null 2>&1
check "with none of ours open the overlay is above the other program's window" \
  wait_until 5 stacked_above "$OVERLAY" "$OTHER"

# "Hide Spectrum" (the third item from the bottom) pauses it while sound plays.
open_tray_menu "$APP_PID" >/dev/null
xdotool key Up Up Up Return
check "Hide Spectrum hides the overlay" wait_until 5 overlay_hidden
sleep 1
check "... and it stays hidden while sound plays" overlay_hidden
check "the choice is saved" test "$(setting SpectrumHidden)" = 1
check "the program keeps running" alive "$APP_PID"

kill -TERM "$APP_PID"
check "program ended" wait_exit "$APP_PID"
start_app
check "program up again" wait_until 10 tray_icon_window "$APP_PID"
sleep 2
check "after a restart the spectrum is still hidden" overlay_hidden
MENU=$(open_tray_menu "$APP_PID")
check "the menu now offers Show Spectrum" contains "$(ocr_window "$MENU" eng)" "ShowSpectrum"
xdotool key Up Up Up Return
check "Show Spectrum brings it back" wait_until 8 overlay_shown
check "the choice is saved" test "$(setting SpectrumHidden)" = 0
test_end
