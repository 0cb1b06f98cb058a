#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Frames go straight to the overlay's window: through shared memory on the
# shared desktop, and as plain image requests on an X server that offers no
# MIT-SHM (as a remote display does), where the bars must show all the same.
source "$(dirname "$0")/lib.sh"

PRIVATE_X=
cleanup() {
  kill "${TONE_PID:-}" 2>/dev/null
  for pid in $(app_pids); do kill -TERM "$pid" 2>/dev/null; done
  wait_until 5 sh -c "! pgrep -f '^$APP( |\$)'"
  [ -n "$PRIVATE_X" ] && stop_pid "$PRIVATE_X"
}
at_exit cleanup
export QT_LOGGING_RULES="sonalume.desktop.debug=true"
said() { grep -qF -- "$1" "$T/app.log"; }

start_app
play_tone 20
check "a tone shows the overlay" wait_until 8 overlay_visible "$APP_PID"
check "frames go through shared memory here" \
  said "overlay frames go to the window through shared memory"
check "bars drawn" test "$(bar_pixels shared-memory)" -gt 1000
kill "$TONE_PID" 2>/dev/null
kill -TERM "$APP_PID"
check "the program ended" wait_exit "$APP_PID" 10

# A private X server without MIT-SHM or backing store; no window manager or
# compositor: the overlay shapes itself to its bars, and what another window
# covered comes back only as the overlay repaints it.
exec {fd}>"$T/display"
Xvfb -displayfd "$fd" -screen 0 1280x720x24 -nolisten tcp -noreset -extension MIT-SHM -bs \
  >"$T/xvfb.log" 2>&1 &
PRIVATE_X=$!
exec {fd}>&-
check "private X server up" wait_until 10 test -s "$T/display"
export DISPLAY=:$(cat "$T/display")
check "it answers" wait_until 10 xdpyinfo
check "and offers no MIT-SHM" not sh -c "xdpyinfo | grep -q MIT-SHM"
xsetroot -solid "rgb:3c/3c/c8"
: >"$T/app.log"
start_app
# At a bin's centre the bars stand still: nothing is uploaded but what the
# overlay repaints.
play_tone 20 1500
check "a tone shows the overlay" wait_until 10 overlay_visible "$APP_PID"
check "frames go as plain requests there" said "overlay frames go to the window as plain requests"
check "bars drawn without shared memory" test "$(bar_pixels plain-requests)" -gt 1000
# The overlay answers the exposures itself; none may be left unrepaired.
IMG="python3 $(dirname "$0")/image_tool.py"
window_geometry "$(overlay_of "$APP_PID")"
python3 "$(dirname "$0")/x11_window.py" cover "$X" "$Y" "$WIDTH" "$HEIGHT" 1 &
COVER_PID=$!
sleep 0.5
shot=$(screenshot covered)
check "a window covers the band" test "$($IMG count "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT" 255,0,0 30)" -gt 1000
wait "$COVER_PID"
sleep 0.5
shot=$(screenshot uncovered)
check "nothing of it left once it is gone" \
  test "$($IMG count "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT" 255,0,0 30)" -eq 0
check "bars drawn again" test "$(bar_pixels uncovered)" -gt 1000
test_end
