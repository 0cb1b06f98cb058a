#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings window: one window however often it is asked for, opening it
# writes nothing, and each change is applied and saved at once.
source "$(dirname "$0")/lib.sh"

stamp() { stat -c '%i %y %s' "$1" 2>/dev/null; }
AUTOSTART=$XDG_CONFIG_HOME/autostart/Sonalume.desktop

write_utf16_settings '[Root]\nisFirstRun=0\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1'
cp "$APP_DATA/Settings.ini" "$T/before.ini"
start_app
check "tray icon" wait_until 10 tray_icon_window "$APP_PID"

open_settings
win=$(titled_window "$APP_PID" Settings)
check "Settings opens its window" test -n "$win"
[ -n "$win" ] || exit 1
sleep 0.3
screenshot settings-english "$win" >/dev/null
window_geometry "$win"
check "617 x 453" test "${WIDTH}x$HEIGHT" = 617x453
# Centred in the work area above the 30-pixel panel.
check "centred on the screen" test $((X + WIDTH / 2 - 960)) -ge -2 -a $((X + WIDTH / 2 - 960)) -le 2 \
  -a $((Y + HEIGHT / 2 - 525)) -ge -2 -a $((Y + HEIGHT / 2 - 525)) -le 2
check "filling the window wrote nothing" cmp "$T/before.ini" "$APP_DATA/Settings.ini"
text=$(ocr_window "$win" eng)
# A first start lists the language in force: the shipped English words.
for t in Language English Monitor Animationspeed Monitor1 Normal; do
  check "window shows $t" contains "$text" "$t"
done

open_settings
sleep 0.5
check "a second command shows the same window" \
  test "$(xdotool search --onlyvisible --pid "$APP_PID" --name '^Settings$' | grep -c "^$win\$")" -eq 1 \
  -a "$(managed_windows "$APP_PID" | wc -l)" -eq 1

# A window left open follows a language change too: the theme manager,
# moved aside so that the clicks below reach the settings window.
open_manager
check "theme manager open" test -n "$MANAGER"
[ -n "$MANAGER" ] && xdotool windowmove "$MANAGER" 0 0 && sleep 0.3

# Languages are listed by their own names, in file name order: English, 简体中文.
choose "$win" 115 1
check "zh_CN stored" wait_until 5 has_setting LangName=zh_CN
check "window re-titled in Chinese at once" test -n "$(titled_window "$APP_PID" 设置)"
check "the open theme manager re-titled in Chinese" test -n "$(titled_window "$APP_PID" 主题管理)"
[ -n "$MANAGER" ] && close_hud_window "$MANAGER"
screenshot settings-chinese "$win" >/dev/null
text=$(ocr_window "$win" chi_sim 4)
check "window texts in Chinese" contains "$text" 选择语言
check "monitor list in Chinese" contains "$text" 选择显示器
menu=$(open_tray_menu "$APP_PID")
check "tray menu opens" test -n "$menu"
if [ -n "$menu" ]; then
  screenshot tray-menu-chinese "$menu" >/dev/null
  text=$(ocr_window "$menu" chi_sim)
  check "tray menu in Chinese at once" contains "$text" 检查更新
  check "tray menu exit in Chinese" contains "$text" 退出
  xdotool key Escape
fi

before=$(stamp "$APP_DATA/Settings.ini")
choose "$win" 115 1
check "choosing the current language writes nothing" test "$(stamp "$APP_DATA/Settings.ini")" = "$before"

choose "$win" 212 3
check "Very High stored" wait_until 5 has_setting Spirituality=3
check "language kept" has_setting LangName=zh_CN

window_geometry "$win"
xdotool mousemove $((X + 63)) $((Y + 79)) click 1
check "autostart off stored" wait_until 5 has_setting AutoStart=0
check "no login entry (removing none is silent)" test ! -e "$AUTOSTART"
xdotool click 1
check "autostart on stored" wait_until 5 has_setting AutoStart=1
check "login entry starts this program" grep -qxF "Exec=\"$APP\"" "$AUTOSTART"
check "nothing else shown" test "$(managed_windows "$APP_PID" | wc -l)" -eq 1

# The close button destroys the window; the menu makes a new one.
close_hud_window "$win"
check "close button closes" wait_until 5 not viewable "$win"
open_settings
win2=$(titled_window "$APP_PID" 设置)
check "reopened as a new window" test -n "$win2" -a "$win2" != "$win"
check "still running" alive "$APP_PID"
test_end
