#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Parts of the desktop fail under the running program: the tray host restarts
# (the icon comes back and its menu works), a monitor is removed (the overlay
# moves to one that exists) and the X server goes away (the program ends
# without a crash, its files whole and its lock free).
source "$(dirname "$0")/lib.sh"

SHARED_DISPLAY=$DISPLAY
PRIVATE_X=
cleanup() {
  export DISPLAY=$SHARED_DISPLAY
  kill "${TONE_PID:-}" "${PRIVATE_X:-}" 2>/dev/null
}
at_exit cleanup

write_utf16_settings '[Root]\nisFirstRun=0'
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"

# The tray host dies and comes back, started as the desktop starts it.
check "tray host stopped" stop_desktop_process tint2
check "the icon goes with its host" wait_until 5 not tray_icon_window "$APP_PID"
check "no stray icon window while there is no tray" test -z "$(managed_windows "$APP_PID")"
bash "$(dirname "$0")/session.sh" tray "$E2E_STATE"
check "the icon is embedded again" wait_until 10 tray_icon_window "$APP_PID"
screenshot tray-back >/dev/null
open_tray_menu "$APP_PID" >/dev/null
xdotool key Down Down Down Return  # Theme Config, Change Theme, Settings
check "its menu still opens the settings" test -n "$(titled_window "$APP_PID" Settings)"
kill -TERM "$APP_PID"
check "ends after the tray came back" wait_exit "$APP_PID"

# A private X server of two monitors side by side, the overlay on the second.
check "private X server up" start_two_monitor_display
write_utf16_settings '[Root]\nisFirstRun=0\nMoniterIndex=1'
cp "$APP_DATA/Settings.ini" "$T/settings-before.ini"
start_app
play_tone 60
check "overlay shows on the private display" wait_until 10 overlay_visible "$APP_PID"
percent=$(theme_number "$APP_DATA/Themes/Default/theme.snt" alignPercent)
band_h=$(python3 -c "print(round(1080*$percent/100))")
band_y=$((1080 - band_h))
OVERLAY=$(overlay_of "$APP_PID")
window_geometry "$OVERLAY"
check "overlay on the second monitor ($X,$Y ${WIDTH}x$HEIGHT)" test "$X,$Y,$WIDTH,$HEIGHT" = "1920,$band_y,1920,$band_h"

screenshot two-monitors >/dev/null
xrandr --delmonitor RIGHT >/dev/null
on_first_monitor() { window_geometry "$OVERLAY" && test "$X,$Y,$WIDTH,$HEIGHT" = "0,$band_y,1920,$band_h"; }
check "monitor removed: the overlay moves to the first" wait_until 5 on_first_monitor
window_geometry "$OVERLAY"
echo "overlay now at $X,$Y ${WIDTH}x$HEIGHT"
check "still showing" wait_until 5 overlay_visible "$APP_PID"
screenshot one-monitor >/dev/null
check "program still running" alive "$APP_PID"
check "the stored monitor is kept" cmp "$T/settings-before.ini" "$APP_DATA/Settings.ini"

# The X server goes away under the program.
kill -TERM "$PRIVATE_X"
check "the program ends with its X server" wait_exit "$APP_PID" 10
check "no crash (exit status ${EXIT_STATUS:-none})" test "${EXIT_STATUS:-255}" -lt 128
check "no core file" test -z "$(ls -A "$T/cores")"
check "Settings.ini whole" cmp "$T/settings-before.ini" "$APP_DATA/Settings.ini"
export DISPLAY=$SHARED_DISPLAY
start_app
check "the lock is free: the next start shows its icon" wait_until 10 tray_icon_window "$APP_PID"
test_end
