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

# The bottom pixel row of the band, as runs along it: "bar N" for pixels
# unlike the desktop, "gap N" for the desktop's; then "blurred N" for the
# pixels of bars that differ from the bars' own colour.
row_runs() {  # screenshot, y, desktop R,G,B
  convert "$1" -crop "3840x1+0+$2" +repage -depth 8 rgb:- | python3 -c '
import sys
raw = sys.stdin.buffer.read()
desktop = tuple(int(v) for v in sys.argv[1].split(","))
px = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
near = lambda a, b: all(abs(x - y) <= 3 for x, y in zip(a, b))
runs = []
for p in px:
    kind = "gap" if near(p, desktop) else "bar"
    if runs and runs[-1][0] == kind:
        runs[-1][1] += 1
    else:
        runs.append([kind, 1])
bars = [p for p in px if not near(p, desktop)]
ink = max(set(bars), key=bars.count) if bars else None
print(" ".join(f"{k} {n}" for k, n in runs))
print("blurred", sum(1 for p in bars if not near(p, ink)))
' "$3"
}

start_private_hidpi_display() {
  local fd
  exec {fd}>"$T/display"
  Xvfb -displayfd "$fd" -screen 0 3840x2160x24 -nolisten tcp -noreset >"$T/xvfb.log" 2>&1 &
  PRIVATE_X=$!
  exec {fd}>&-
  wait_until 10 test -s "$T/display" || return 1
  DISPLAY=:$(cat "$T/display")
  export DISPLAY
  wait_until 10 xdpyinfo
}

SHARED_DISPLAY=$DISPLAY
check "private 3840 x 2160 X server up" start_private_hidpi_display
openbox --sm-disable >"$T/openbox.log" 2>&1 &
WM_PID=$!
check "window manager up" wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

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
sleep 1
screenshot hidpi-no-compositor >/dev/null

picom --backend xrender --config /dev/null >"$T/picom.log" 2>&1 &
PICOM_PID=$!
check "compositor up" wait_until 15 python3 "$(dirname "$0")/x11_window.py" owner _NET_WM_CM_S0
sleep 1.5
shot=$(screenshot hidpi)
desktop=$(python3 "$(dirname "$0")/image_tool.py" pixel "$shot" 5 1500 | tr ' ' ',')
runs=$(row_runs "$shot" 2159 "$desktop")
echo "$runs" >"$ARTIFACTS/runs.txt"
bars=$(head -n 1 <<<"$runs" | grep -o 'bar [0-9]*' | awk '{print $2}' | sort | uniq -c | sort -rn)
gaps=$(head -n 1 <<<"$runs" | grep -o 'gap [0-9]*' | awk '{print $2}' | sort | uniq -c | sort -rn)
echo "bar widths (count width): $(echo $bars)"
echo "gaps (count width): $(echo $gaps)"
# Item i stands at 40 i: the first is cut in half by the band's left edge,
# the last leaves 27.5 to the right edge.
check "47 bars of 50 device pixels, the first half of one" test "$(echo $bars)" = "47 50 1 25"
check "gaps of 30 between them, 55 after the last" test "$(echo $gaps)" = "47 30 1 55"
blurred=$(tail -n 1 <<<"$runs" | awk '{print $2}')
check "no blurred pixels at the bars' edges ($blurred)" test "$blurred" -eq 0
check "program still running" alive "$APP_PID"
test_end
