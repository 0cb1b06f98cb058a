#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A quiet tone (-40 dB) stays a short bar at the gain of 0 dB and grows past
# a third of the band within 3 s with automatic sensitivity; the settings
# window's Sensitivity group stores its choices, and the designer shows the
# smoothing and gravity sliders, in English and in Chinese.
source "$(dirname "$0")/lib.sh"
IMG="python3 $(dirname "$0")/image_tool.py"


quiet_tone() {  # seconds: 1 kHz at -40 dB
  sox -n -c 2 -r 48000 -t wav - synth "$1" sine 1000 vol 0.01 2>/dev/null | paplay &
  TONE_PID=$!
}

# The tallest bar in percent of the band's height: a screenshot of the band
# and the desktop row just above it, whose colour ImageMagick trims away.
tallest_bar() {  # screenshot name
  local shot=$ARTIFACTS/$1.png desktop h
  import -window root -crop "${WIDTH}x$((HEIGHT + 6))+${X}+$((Y - 6))" +repage "$shot"
  desktop=$($IMG pixel "$shot" 5 0 | tr ' ' ',')
  h=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+0+6" +repage -bordercolor "rgb($desktop)" \
    -border 1 -fuzz 5% -trim -format '%h' info: 2>/dev/null)
  [ "${h:-0}" -gt 1 ] || h=0
  echo $((h * 100 / HEIGHT))
}
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# Plays the quiet tone to a fresh program with these settings. From the
# first bar on (the sound has reached the program), TALLEST is the tallest
# bar seen within 3 s and REACHED_MS when one first stood over a third of
# the band (empty if none did).
quiet_tone_for_3_s() {  # settings lines, label
  write_utf16_settings "[Root]\nisFirstRun=0\n$1"
  start_app
  wait_until 10 tray_icon_window "$APP_PID" || { fail "$2: program up"; return; }
  sleep 2 # capture open and listening
  local start share n=0
  TALLEST=0 REACHED_MS=
  quiet_tone 8
  wait_until 5 overlay_visible "$APP_PID"
  window_geometry "$(overlay_of "$APP_PID")"
  for _ in $(seq 30); do
    [ "$(tallest_bar "$2-start")" -gt 2 ] && break
    sleep 0.1
  done
  start=$(date +%s%N)
  while [ "$(ms_since "$start")" -lt 3000 ]; do
    n=$((n + 1))
    share=$(tallest_bar "$2-$n")
    [ "$share" -gt "$TALLEST" ] && TALLEST=$share
    if [ -z "$REACHED_MS" ] && [ "$share" -gt 33 ]; then
      REACHED_MS=$(ms_since "$start")
    fi
  done
  echo "$2: tallest bar $TALLEST % of the band within 3 s of the first ($n screenshots)," \
    "over a third after ${REACHED_MS:-never} ms"
  kill "$TONE_PID" 2>/dev/null
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 10
}

quiet_tone_for_3_s "" gain-0
check "at 0 dB the quiet tone shows a bar" test "$TALLEST" -gt 2
check "at 0 dB it stays under a third of the band ($TALLEST %)" test "$TALLEST" -le 33

quiet_tone_for_3_s "AutoSensitivity=1" automatic
check "automatic sensitivity lifts it over a third within 3 s (${REACHED_MS:-never} ms)" \
  test -n "$REACHED_MS"

# The controls, from a program at the defaults.
write_utf16_settings '[Root]\nisFirstRun=0\nUpdateServerHost=127.0.0.1:1\nChineseMirrorHost=127.0.0.1:1'
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
icon=$(tray_icon_window "$APP_PID")
open_designer() {
  # shellcheck disable=SC2046
  xdotool mousemove $(window_center "$icon") click --repeat 2 --delay 80 1
  DESIGNER=$(titled_window "$APP_PID" "(Designer|设计器) — .*")
  [ -n "$DESIGNER" ]
}

open_settings
win=$(titled_window "$APP_PID" Settings)
check "settings window opens" test -n "$win"
[ -n "$win" ] || exit 1
sleep 0.3
screenshot sensitivity-settings-english "$win" >/dev/null
text=$(ocr_window "$win" eng)
check "the Sensitivity group shows" contains "$text" Sensitivity
check "automatic sensitivity shows" contains "$text" Automaticsensitivity
choose "$win" 212 4
check "Smooth (60 fps) stored" wait_until 5 has_setting Spirituality=4
window_geometry "$win"
xdotool mousemove $((X + 336)) $((Y + 288)) click 1  # the automatic box
check "automatic sensitivity stored" wait_until 5 has_setting AutoSensitivity=1
xdotool click 1
check "and off again leaves the file" wait_until 5 lacks_setting AutoSensitivity=1
xdotool mousemove $((X + 300)) $((Y + 282)) click 1  # the gain box's up arrow
check "a gain stored" wait_until 5 sh -c "iconv -f UTF-16LE -t UTF-8 '$APP_DATA/Settings.ini' | grep -q '^SensitivityGain=1'"
screenshot sensitivity-settings-english-after "$win" >/dev/null

check "designer opens" open_designer
if [ -n "$DESIGNER" ]; then
  sleep 0.3
  screenshot sensitivity-designer-english "$DESIGNER" >/dev/null
  text=$(ocr_window "$DESIGNER" eng)
  check "designer shows rise smoothing" contains "$text" Risesmoothing
  check "designer shows fall gravity" contains "$text" Fallslowdown
  xdotool key Escape
  wait_until 5 not viewable "$DESIGNER"
fi

choose "$win" 115 1  # zh_CN
check "zh_CN stored" wait_until 5 has_setting LangName=zh_CN
sleep 0.5
screenshot sensitivity-settings-chinese "$win" >/dev/null
text=$(ocr_window "$win" chi_sim)
check "the group in Chinese" contains "$text" 灵敏度
check "designer opens in Chinese" open_designer
if [ -n "$DESIGNER" ]; then
  sleep 0.3
  screenshot sensitivity-designer-chinese "$DESIGNER" >/dev/null
  text=$(ocr_window "$DESIGNER" chi_sim)
  check "designer shows the sliders in Chinese" contains "$text" 下落重力
fi
check "still running" alive "$APP_PID"
test_end
