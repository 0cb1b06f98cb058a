#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The theme manager from the tray menu: tiles of the bundled themes, a click
# that switches the overlay, a new theme with its preview, packing, deleting,
# and installing the package by handing it to the running program or
# opening it at start.
source "$(dirname "$0")/lib.sh"

# Stand-ins on PATH: the desktop's folder opener records what it is asked to
# open (the session bus is off, so the file manager's D-Bus call fails over to
# it), and gsettings names a wallpaper of one known colour.
mkdir -p "$T/bin"
convert -size 64x36 xc:'rgb(40,90,160)' "$T/wallpaper.png"
cat > "$T/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$@" >> "$T/xdg-open.log"
SCRIPT
cat > "$T/bin/gsettings" <<SCRIPT
#!/bin/sh
case "\$3" in
  picture-uri) echo "'file://$T/wallpaper.png'" ;;
  color-scheme) echo "'default'" ;;
  *) exit 1 ;;
esac
SCRIPT
chmod +x "$T/bin/xdg-open" "$T/bin/gsettings"
export PATH=$T/bin:$PATH

answer() {  # window, keys...
  local win=$1; shift
  xdotool windowactivate --sync "$win" 2>/dev/null
  xdotool key "$@"
}

tile_color() {  # index → mean "r g b" of the tile's picture area
  local shot
  shot=$(screenshot "tile-$1" "$MANAGER")
  # shellcheck disable=SC2046
  set -- $(tile_center "$1")
  convert "$shot" +repage -crop "150x70+$(($1 - WX - 75))+$(($2 - WY - 60))" -resize 1x1! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# Keep sound playing so the overlay shows what it draws. Stopping the player
# ends the generator too (broken pipe), so nothing outlives the test.
sox -n -c 2 -r 48000 -t wav - synth 150 sine 120 sine 900 sine 3000 vol 0.4 2>/dev/null | paplay &
SOUND=$!
at_exit 'kill "${SOUND:-}" 2>/dev/null'

start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "overlay shows" wait_until 10 sh -c "xdotool search --all --onlyvisible --pid $APP_PID --name '^Sonalume Spectrum\$' | grep -q ."
check "Change Theme opens the manager" open_manager
[ -n "${MANAGER:-}" ] || exit 1
check "manager is 682 x 507" test "${WIDTH}x${HEIGHT}" = 682x507
check "manager opens clear of the band ($(overlay_geometry))" clear_of_band "$MANAGER"
window_geometry "$MANAGER"
sleep 0.5
screenshot manager-bundled "$MANAGER" >/dev/null
text=$(ocr_window "$MANAGER" eng)
check "caption shown" contains "$text" ThemeManage
# The first two rows name the themes in the library's order.
scroll_top
shot=$(screenshot manager-top "$MANAGER")
for i in 0 1 2 3 4 5; do
  name=$(library | sed -n "$((i + 1))p")
  # shellcheck disable=SC2046
  set -- $(tile_center "$i")
  convert "$shot" +repage -crop "200x26+$(($1 - WX - 100))+$(($2 - WY + 48))" +repage \
    -resize 300% -colorspace Gray -negate "$T/band.png"
  check "tile $i is named '$name'" contains "$(tesseract "$T/band.png" - -l eng --psm 7 2>/dev/null)" "$name"
done

# The bundled previews fill their tiles (a bare tile is a dark slate).
first=$(library | head -n 1)
scroll_top
read -r r g b < <(tile_color 0)
check "tile of '$first' shows its picture ($r $g $b)" test "$b" -gt 90

# A right click only opens the menu on that tile.
target=$(library | grep -vxF Default | head -n 1)
before=$(setting ThemeName)
scroll_top
# shellcheck disable=SC2046
xdotool mousemove $(tile_center "$(index_of "$target")") click 3
sleep 0.5
screenshot manager-menu >/dev/null
xdotool key Escape
check "a right click changes no theme" test "$(setting ThemeName)" = "$before"

# Click: the overlay switches and the settings name the theme.
click_tile "$(index_of "$target")"
check "click stores ThemeName=$target" wait_until 5 setting_is ThemeName "$target"
check "overlay moved to the theme's place ($(theme_place "$THEMES/$target/theme.snt"))" \
  wait_until 5 overlay_at_theme "$THEMES/$target/theme.snt"
screenshot after-click >/dev/null

# New theme from the template.
tile_menu "$target" Down Return
dialog=$(program_dialog)
check "name dialog shown" test -n "$dialog"
screenshot name-dialog >/dev/null
answer "$dialog" ctrl+a
xdotool type "E2E Neon"
xdotool key Return
check "new theme folder made from the template" wait_until 5 test -f "$THEMES/E2E Neon/theme.snt"
check "new theme is current" wait_until 5 setting_is ThemeName "E2E Neon"
template_sum=$(md5sum < "$T/program/Res/Template/preview.jpg")

# Its preview from the screen: the known wallpaper at the top.
sleep 1
tile_menu "E2E Neon" Down Down Down Return   # New, Delete, Make Preview
check "preview written" wait_until 5 sh -c "[ \"\$(md5sum < '$THEMES/E2E Neon/preview.jpg')\" != '$template_sum' ]"
check "preview is 600 x 338" test "$(identify -format '%wx%h' "$THEMES/E2E Neon/preview.jpg")" = 600x338
top=$(convert "$THEMES/E2E Neon/preview.jpg" -crop 600x40+0+0 -resize 1x1! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
read -r r g b <<<"$top"
check "preview shows the wallpaper ($top)" test $((r > 25 && r < 55 && g > 75 && g < 105 && b > 145 && b < 175)) -eq 1
sleep 0.5
scroll_top
read -r r g b < <(tile_color "$(index_of "E2E Neon")")
check "the tile shows the new preview ($r $g $b)" test $((b > 120 && g > 60)) -eq 1
screenshot manager-new-theme "$MANAGER" >/dev/null

# Pack it: the package lands in Packaged and its folder is opened.
tile_menu "E2E Neon" Down Down Down Down Return   # New, Delete, Make Preview, Pack
PACKAGE=$APP_DATA/Packaged/E2E_Neon.snp
check "package written" wait_until 5 test -s "$PACKAGE"
check "package holds the theme" test "$(unzip -Z1 "$PACKAGE" | sort | tr '\n' ' ')" = "Themes/E2E Neon/preview.jpg Themes/E2E Neon/theme.snt "
check "the Packaged folder is opened" wait_until 5 grep -q "Packaged" "$T/xdg-open.log"
# A balloon from the tray icon: a popup of the program other than the overlay band.
tray_message() { popup_windows "$APP_PID" | grep -vx "$(overlay_of "$APP_PID")" | head -n 1; }
has_tray_message() { [ -n "$(tray_message)" ]; }
check "a tray message confirms the package" wait_until 5 has_tray_message
[ -n "$(tray_message)" ] && screenshot pack-message "$(tray_message)" >/dev/null

# Delete it (OK in the cautious box) after switching away: it goes to Backup.
click_tile "$(index_of Default)"
tile_menu "E2E Neon" Down Down Return
box=$(program_dialog)
check "delete asks first" test -n "$box"
screenshot delete-question >/dev/null
answer "$box" shift+Tab space   # Cancel is the default; OK is before it
check "theme moved to Backup" wait_until 5 test -f "$APP_DATA/Backup/E2E Neon/theme.snt"
check "theme gone from the library" test ! -e "$THEMES/E2E Neon"

# A second start hands the package over; the running program installs and shows it.
start_app "$PACKAGE"
check "hand-over ends" wait_exit "$APP_PID" 20
check "hand-over exits 0" test "${EXIT_STATUS:-1}" -eq 0
APP_PID=$(app_pids | head -n 1)
check "package installed the theme" test -f "$THEMES/E2E Neon/theme.snt"
check "running program switched to it" test "$(setting ThemeName)" = "E2E Neon"
check "a tray message confirms the install" wait_until 5 has_tray_message
[ -n "$(tray_message)" ] && screenshot install-message "$(tray_message)" >/dev/null

# Bad packages: a declared 2 GB entry and a cut-off zip are refused with the message.
python3 "$(dirname "$0")/../core/themes/zipfixture.py" "$T/bomb.snp" \
  '[{"name": "Themes/Bomb/theme.snt", "zeros": 100000, "declare": 2147483648}]'
head -c 300 "$PACKAGE" > "$T/cut.snp"
for bad in bomb cut; do
  MAIN=$APP_PID
  start_app "$T/$bad.snp"
  HANDOVER=$APP_PID
  APP_PID=$MAIN
  box=$(program_dialog)
  check "$bad package: the failure is told" test -n "$box"
  [ "$bad" = bomb ] && screenshot bad-package >/dev/null
  [ -n "$box" ] && answer "$box" Return
  check "$bad package: hand-over ends" wait_exit "$HANDOVER" 10
  check "$bad package: program still running" alive "$APP_PID"
done
check "nothing of the bomb written" test ! -e "$THEMES/Bomb"
check "theme unchanged by bad packages" test "$(setting ThemeName)" = "E2E Neon"

# A first start with the package: installed before the overlay loads.
kill -TERM "$APP_PID"
check "program ends cleanly on SIGTERM while the overlay shows" exits_cleanly "$APP_PID"
rm -rf "$THEMES"   # a library that the package starts
write_utf16_settings '[Root]\nisFirstRun=0\nThemeName=Default'
start_app "$PACKAGE"
check "first start with a package comes up" wait_until 10 tray_icon_window "$APP_PID"
check "first start installed the theme" test -f "$THEMES/E2E Neon/theme.snt"
check "first start made it current" test "$(setting ThemeName)" = "E2E Neon"
check "the shipped themes came too" test -f "$THEMES/Default/theme.snt"
check "no message on a clean install" test -z "$(managed_windows "$APP_PID")"
test_end
