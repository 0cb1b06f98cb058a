#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A left click on the tray icon hides the spectrum, another shows it again,
# and the icon is dimmed meanwhile; a double click opens the designer and
# leaves the spectrum as it was.
source "$(dirname "$0")/lib.sh"

cleanup() { kill "${TONE_PID:-}" 2>/dev/null; }
at_exit cleanup

# Mean brightness (0 to 1) of the icon as the tray shows it.
icon_brightness() {
  local shot
  shot=$(screenshot "icon-$1" "$ICON") || return 1
  convert "$shot" -colorspace Gray -format '%[fx:mean]' info:
}
brighter() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b + 0.05) }'; }

write_utf16_settings '[Root]\nisFirstRun=0\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1'
play_tone 60
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "overlay shows with the sound" wait_until 10 overlay_visible "$APP_PID"
for _ in $(seq 30); do ICON=$(icon_settled "$APP_PID") && break; sleep 0.1; done
check "the icon settled" test -n "${ICON:-}"
[ -n "${ICON:-}" ] || exit 1
sleep 0.5
shown=$(icon_brightness shown)

# shellcheck disable=SC2046
xdotool mousemove $(window_center "$ICON") click 1
check "a left click hides the spectrum" wait_until 5 not overlay_visible "$APP_PID"
check "the choice is saved" wait_until 5 setting_is SpectrumHidden 1
sleep 0.5
hidden=$(icon_brightness hidden)
check "the icon is dimmed while hidden ($shown > $hidden)" brighter "$shown" "$hidden"
sleep 1
# shellcheck disable=SC2046
xdotool mousemove $(window_center "$ICON") click 1
check "another left click shows it again" wait_until 8 overlay_visible "$APP_PID"
check "the choice is saved again" wait_until 5 setting_is SpectrumHidden 0
sleep 0.5
again=$(icon_brightness again)
check "the icon is bright again ($again > $hidden)" brighter "$again" "$hidden"

sleep 1
# shellcheck disable=SC2046
xdotool mousemove $(window_center "$ICON") click --repeat 2 --delay 80 1
designer=$(titled_window "$APP_PID" "Designer .*")
check "a double click opens the designer" test -n "$designer"
sleep 1
check "and leaves the spectrum showing" overlay_visible "$APP_PID"
check "nothing stored about hiding" setting_is SpectrumHidden 0
kill -TERM "$APP_PID"
check "ends cleanly" exits_cleanly "$APP_PID"
test_end
