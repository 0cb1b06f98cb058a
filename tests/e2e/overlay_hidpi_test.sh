#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# At a scale factor of 2 theme pixels are device-independent: on a 3840 x 2160
# monitor (1920 x 1080 to Qt) the band and every length are twice their
# pixels at 1x, drawn sharp at the device's pixels. The theme's lines are
# 25 wide on a pitch of 40, so their edges fall on half pixels: drawn at 1x
# and stretched they would show blurred columns; drawn at 2x they are 50
# pixels of one colour with gaps of 30.
source "$(dirname "$0")/lib.sh"

PICOM_PID=
cleanup() {
  stop_two_monitor_desktop ${PICOM_PID:-}
}
at_exit cleanup

start_two_monitor_desktop 3840x2160

mkdir -p "$APP_DATA/Themes/Half Lines"
sed 's/lineSize="24"/lineSize="25"/' "$T/program/Res/Themes/Default/theme.snt" \
  >"$APP_DATA/Themes/Half Lines/theme.snt"
check "the theme has lines of 25" grep -q 'itemCount="48".*lineSize="25"' "$APP_DATA/Themes/Half Lines/theme.snt"
write_utf16_settings '[Root]\nisFirstRun=0\nThemeName=Half Lines\nHideDelay=60000'
export QT_SCALE_FACTOR=2
start_app
play_noise 60
check "noise shows the overlay" wait_until 10 overlay_visible "$APP_PID"
OVERLAY=$(overlay_of "$APP_PID")
window_geometry "$OVERLAY"
# 28 % of 1080 below 778, across 1920, all in device pixels twice over.
check "the band is the theme's, in device pixels ($X $Y $WIDTH $HEIGHT)" \
  test "$X $Y $WIDTH $HEIGHT" = "0 1556 3840 604"
sleep 2
screenshot hidpi-no-compositor >/dev/null

picom --backend xrender --config /dev/null >"$T/picom.log" 2>&1 &
PICOM_PID=$!
check "compositor up" wait_until 15 python3 "$(dirname "$0")/x11_window.py" owner _NET_WM_CM_S0
sleep 1.5
shot=$(screenshot hidpi)
desktop=$(python3 "$(dirname "$0")/image_tool.py" pixel "$shot" 5 1500 | tr ' ' ',')
read_bar_row "$shot" 0 2159 3840 "$desktop"
# Item i stands at 40 i: the first is cut in half by the band's left edge,
# the last leaves 27.5 to the right edge.
check "47 bars of 50 device pixels, the first half of one" test "$BAR_WIDTHS" = "47 50 1 25"
check "gaps of 30 between them, 55 after the last" test "$GAP_WIDTHS" = "47 30 1 55"
check "no blurred pixels at the bars' edges ($BLURRED)" test "$BLURRED" -eq 0
check "program still running" alive "$APP_PID"
test_end
