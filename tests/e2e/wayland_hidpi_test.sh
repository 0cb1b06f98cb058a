#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a Wayland output at scale 2 (1920 x 1080 pixels, 960 x 540 to programs)
# the layer surface takes buffers of twice its size with a buffer scale of 2,
# so the bars are drawn at the output's pixels: 24 lines of 25 on a pitch of
# 40 show as 50 sharp pixels with gaps of 30.
# Runs inside the desktop's namespaces: sway_session.sh run STATE_DIR bash THIS.
source "$(dirname "$0")/lib.sh"

cleanup() {
  kill "${TONE_PID:-}" 2>/dev/null
  swaymsg -q output HEADLESS-1 scale 1
}
at_exit cleanup

check "the output at scale 2" swaymsg -q output HEADLESS-1 scale 2
# The usable area (the output less swaybar's exclusive zone), in the output's own units.
read -r UX UY UW UH < <(swaymsg -t get_workspaces | python3 -c '
import json, sys
r = next(w for w in json.load(sys.stdin) if w["focused"])["rect"]
print(r["x"], r["y"], r["width"], r["height"])')
echo "usable area ${UW}x$UH+$UX+$UY"
check "960 across" test "$UW" = 960

mkdir -p "$APP_DATA/Themes/Half Lines"
sed 's/itemCount="48"/itemCount="24"/; s/lineSize="24"/lineSize="25"/' \
  "$T/program/Res/Themes/Default/theme.snt" >"$APP_DATA/Themes/Half Lines/theme.snt"
check "the theme has 24 lines of 25" grep -q 'itemCount="24".*lineSize="25"' "$APP_DATA/Themes/Half Lines/theme.snt"
write_utf16_settings '[Root]\nisFirstRun=0\nThemeName=Half Lines\nHideDelay=60000'
# The overlay's requests on its own Wayland connection go to the log.
WAYLAND_DEBUG=client start_app
play_noise 60
# The band's bottom row in the output's pixels, just above a pointer parked
# at the far corner.
ROW=$(((UY + UH) * 2 - 1))
swaymsg -q seat seat0 cursor set 0 0
bars_on_row() {
  SHOT=$ARTIFACTS/hidpi.png
  grim "$SHOT" && read_bar_row "$SHOT" 0 "$ROW" 1920 "60,60,200" >/dev/null \
    && [ "$(wc -w <<<"$BAR_WIDTHS")" -ge 2 ]
}
check "noise shows bars on the band" wait_until 15 bars_on_row
sleep 1
bars_on_row
read_bar_row "$SHOT" 0 "$ROW" 1920 "60,60,200"
check "buffers at scale 2" grep -q 'set_buffer_scale(2)' "$T/app.log"
check "23 bars of 50 output pixels, the first half of one" test "$BAR_WIDTHS" = "23 50 1 25"
check "gaps of 30 between them, 55 after the last" test "$GAP_WIDTHS" = "23 30 1 55"
check "no blurred pixels at the bars' edges ($BLURRED)" test "$BLURRED" -eq 0
check "program still running" alive "$APP_PID"
test_end
