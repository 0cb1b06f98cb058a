#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A steady tone on a busy machine: the overlay stays mapped the whole time,
# although the fastest poll often meets no new chunk of sound; silence still
# hides it at once without a hold (HideDelay=0).
source "$(dirname "$0")/lib.sh"
WATCH="python3 $(dirname "$0")/map_watch.py"

BUSY_PID=
cleanup() {
  [ -n "${BUSY_PID:-}" ] && kill "$BUSY_PID" 2>/dev/null
  kill "${TONE_PID:-}" 2>/dev/null
}
at_exit cleanup

# "Very High": a 25 ms poll, while the capture delivers sound in 30 ms chunks.
write_utf16_settings '[Root]\nisFirstRun=0\nSpirituality=3\nHideDelay=0'
# Each hide gives its reason in app.log.
export QT_LOGGING_RULES="sonalume.spectrum.debug=true"
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
play_tone 40
check "the tone shows the overlay" wait_until 8 overlay_visible "$APP_PID"
OVERLAY=$(overlay_of "$APP_PID")
sleep 1

sh -c 'while :; do :; done' &
BUSY_PID=$!
$WATCH "$OVERLAY" 20 > "$T/steady.log"
kill "$BUSY_PID"; wait "$BUSY_PID" 2>/dev/null; BUSY_PID=
cp "$T/steady.log" "$ARTIFACTS/"
read -r _ samples _ unmaps _ sampled < <(tail -n 1 "$T/steady.log")
echo "20 s watched: $samples samples, $unmaps unmaps seen as events, $sampled by sampling"
check "sampled every few milliseconds ($samples samples in 20 s)" test "${samples:-0}" -gt 2000
check "the overlay never unmapped during the tone" test "${unmaps:-1}" -eq 0 -a "${sampled:-1}" -eq 0
check "and shows now" overlay_visible "$APP_PID"
bars=$(bar_pixels steady-tone)
check "bars drawn ($bars pixels)" test "$bars" -gt 1000

# Silence: unmapped within 300 ms of the tone's end.
$WATCH "$OVERLAY" 5 --until-unmap > "$T/silence.log" &
WATCH_PID=$!
wait_until 5 grep -q ready "$T/silence.log"
stopped=$(date +%s.%N)
kill "$TONE_PID"
wait_exit "$WATCH_PID" 10
cp "$T/silence.log" "$ARTIFACTS/"
hidden=$(awk '$2 == "unmap" {print $1; exit}' "$T/silence.log")
check "silence hides the overlay" test -n "$hidden"
if [ -n "$hidden" ]; then
  delay=$(python3 -c "print(round(($hidden - $stopped) * 1000))")
  echo "hidden $delay ms after the tone stopped"
  check "hidden within 300 ms of silence ($delay ms)" test "$delay" -le 300
fi
check "program still running" alive "$APP_PID"
test_end
