#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The theme manager and the designer in Chinese over a centred theme: both
# open clear of the rings where they fit, the colour list names colours in
# Chinese (no palette role names), and the pattern names are Chinese too.
source "$(dirname "$0")/lib.sh"

write_utf16_settings '[Root]\nisFirstRun=0\nThemeName=Neon Rings\nLangName=zh_CN'
play_tone 60 440
at_exit 'kill "${TONE_PID:-}" 2>/dev/null'

start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "the rings show" wait_until 10 overlay_visible "$APP_PID"

# The manager (682 wide) cannot pass the rings on a 1920 x 1080 screen: it
# goes to the side where it covers least of them, against the screen's edge.
check "Change Theme opens the manager" open_manager
[ -n "${MANAGER:-}" ] || exit 1
read -r ox _ ow _ < <(overlay_geometry)
check "manager beside the rings, at the screen's edge (x $WX, rings $ox+$ow)" \
  test $((WX + 682)) -eq 1920 -o "$WX" -eq 0
screenshot manager-chinese >/dev/null
screenshot manager-chinese-window "$MANAGER" >/dev/null
scroll_top
# shellcheck disable=SC2046
xdotool mousemove $(tile_center "$(index_of Firefly)") click 3
sleep 0.5
screenshot manager-chinese-menu >/dev/null
xdotool key Escape
check "a right click makes no theme current" setting_is ThemeName "Neon Rings"
close_hud_window "$MANAGER"

open_tray_menu "$APP_PID" >/dev/null
xdotool key Down Return   # Theme Config
DESIGNER=$(titled_window "$APP_PID" "设计器 .*")
check "Theme Config opens the designer" test -n "$DESIGNER"
[ -n "$DESIGNER" ] || exit 1
check "the designer clears the rings ($(overlay_geometry))" clear_of_band "$DESIGNER"
DX=$X DY=$Y
screenshot designer-chinese >/dev/null
screenshot designer-chinese-spectrum "$DESIGNER" >/dev/null
text=$(ocr_window "$DESIGNER" chi_sim 4)
check "the speed is no sensitivity here either" test "${text/频谱灵敏度/}" = "$text"

# Fill Color, and the colour list open: named colours in Chinese.
xdotool mousemove $((DX + 190)) $((DY + 22)) click 1
sleep 0.5
screenshot designer-chinese-fill "$DESIGNER" >/dev/null
xdotool mousemove $((DX + 225)) $((DY + 61)) click 1   # the pattern page
sleep 0.3
xdotool mousemove $((DX + 305)) $((DY + 99)) click 1   # its colour list
sleep 0.5
screenshot designer-chinese-colours >/dev/null
xdotool key Escape
sleep 0.3
xdotool mousemove $((DX + 305)) $((DY + 185)) click 1  # the pattern names
sleep 0.5
screenshot designer-chinese-patterns >/dev/null
xdotool key Escape
check "designer still there" alive "$APP_PID"
test_end
