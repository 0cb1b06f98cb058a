#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The live spectrum: a tone into the null sink shows the overlay at the
# theme's place, above other windows, click-through, never focused, with the
# tallest bar where the tone falls; silence hides it; it survives a sound
# server restart; it draws cleanly with and without a compositor.
source "$(dirname "$0")/lib.sh"
IMG="python3 $(dirname "$0")/image_tool.py"
RENDER=$SONALUME_BIN_DIR/sonalume-render

overlay_shown() { overlay_visible "$APP_PID"; }
overlay_hidden() { ! overlay_shown; }

xsetroot -solid "rgb:3c/3c/c8"
start_app
check "program up" wait_until 10 tray_icon_window "$APP_PID"
check "no overlay while silent" not overlay_shown

# A normal window under the band, raised and focused before the sound starts.
xev -geometry 500x300+780+700 -name clicktarget > "$T/xev.log" 2>&1 &
XEV_PID=$!
check "click target up" wait_until 10 sh -c "xdotool search --name '^clicktarget\$' >/dev/null"
TARGET=$(xdotool search --name '^clicktarget$' | head -n 1)
xdotool windowactivate --sync "$TARGET" >/dev/null 2>&1

play_tone 30
check "a tone shows the overlay" wait_until 8 overlay_shown
OVERLAY=$(overlay_of "$APP_PID")

# Placement: the Default theme's band at the bottom of the work area.
percent=$(theme_number "$APP_DATA/Themes/Default/theme.snt" alignPercent)
read -r _ _ area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
expected_h=$(python3 -c "print(round($area_h*$percent/100))")
expected_y=$(python3 -c "print(round($area_h*(100-$percent)/100))")
window_geometry "$OVERLAY"
check "overlay at the bottom band ($X,$Y ${WIDTH}x$HEIGHT)" \
  test "$X,$Y,$WIDTH,$HEIGHT" = "0,$expected_y,$area_w,$expected_h"
check "no taskbar entry" not contains "$(xprop -root _NET_CLIENT_LIST)" "$(printf '0x%x' "$OVERLAY")"
check "focus stays with the user's window" test "$(xdotool getactivewindow)" = "$TARGET"

# Raised after the overlay, the normal window still sits below it: the
# 1 kHz bar shows on its white client area (below the square xev draws). A pure tone can repeat a frame
# for one tick (the overlay then hides for that tick), so look a few times.
xdotool windowraise "$TARGET"
live_x=-1
for attempt in 1 2 3 4 5; do
  sleep 0.4
  shot=$(screenshot with-window)
  read -r live_x live_top < <($IMG tallest "$shot" 800 800 460 190 255,255,255 30)
  [ "$live_x" -ge 0 ] && break
done
check "bar drawn over the raised window" test "$live_x" -ge 0
live_x=$((live_x + 800))

# Where 1 kHz falls: the renderer draws the same theme for a frame with
# only that bin, and the tallest bar must be the same item.
python3 -c "print(' '.join('0.465' if k == 43 else '0' for k in range(1024)))" > "$T/tone.txt"
"$RENDER" --theme "$APP_DATA/Themes/Default" --size "${WIDTH}x$HEIGHT" --frames "$T/tone.txt" --output "$T/tone.png"
read -r render_x _ < <($IMG tallest "$T/tone.png" 0 0 "$WIDTH" "$HEIGHT" 0,0,0 20)
items=$(grep -o 'itemCount="[0-9]*"' "$APP_DATA/Themes/Default/theme.snt" | grep -o '[0-9]*')
check "tallest bar where 1 kHz falls (live $live_x, rendered $render_x)" \
  test $(( (live_x - render_x) * (live_x - render_x) )) -le $(( (WIDTH / items) * (WIDTH / items) ))

# Click-through: a click on the band lands on the window below.
xdotool mousemove 1200 "$((Y + 40))" click 1
sleep 0.5
check "click passed through to the window below" grep -q ButtonPress "$T/xev.log"
check "overlay never became active" test "$(xdotool getactivewindow)" != "$OVERLAY"

# With the compositor, clear pixels show the desktop (whatever colour the
# compositor gives the root): the band's empty top matches the area above it.
desktop=$($IMG pixel "$shot" 100 "$((Y - 20))" | tr ' ' ',')
check "desktop visible between bars (composited)" \
  test "$($IMG count "$shot" 0 "$Y" 200 40 "$desktop" 6)" -gt 7000

# Without one, the window is shaped to its bars: still no black band.
compositing() { python3 "$(dirname "$0")/x11_window.py" owner _NET_WM_CM_S0; }
stop_desktop_process picom
check "the compositor is gone" wait_until 5 not compositing
sleep 3
xsetroot -solid "rgb:3c/3c/c8"
sleep 0.5
for attempt in 1 2 3 4 5; do
  shot=$(screenshot no-compositor)
  bars=$(( WIDTH * HEIGHT - $($IMG count "$shot" 0 "$Y" "$WIDTH" "$HEIGHT" 60,60,200 6) ))
  [ "$bars" -gt 1000 ] && break
  sleep 0.4
done
check "desktop visible between bars (no compositor)" \
  test "$($IMG count "$shot" 0 "$Y" 200 40 60,60,200 6)" -gt 7000
check "bars still drawn (no compositor)" test "$bars" -gt 1000
picom --backend xrender --config /dev/null >/dev/null 2>&1 &
echo "picom $!" >> "$E2E_STATE/pids"
check "the compositor is back" wait_until 10 compositing
sleep 1

# Silence hides it and lets the output device sleep with the program
# listening; a new tone wakes both and shows it again.
kill "$TONE_PID" 2>/dev/null
check "silence hides the overlay" wait_until 5 overlay_hidden
sink_suspended() { pactl list sinks short | grep -q "^[0-9]*[[:space:]]ci_sink[[:space:]].*SUSPENDED"; }
check "the sink suspends while the program runs" wait_until 12 sink_suspended
check "the program still runs" running "$APP_PID"
play_tone 20
check "a new tone shows it again" wait_until 8 overlay_shown
kill "$TONE_PID" 2>/dev/null
check "hidden again" wait_until 5 overlay_hidden

# The sound server goes away and comes back: the spectrum follows.
OLD_PULSE=$(cat "$PULSE_RUNTIME_PATH/pid")
kill -TERM "$OLD_PULSE"
pulse_gone() { ! running "$OLD_PULSE" && ! pactl info; }
check "the sound server went down" wait_until 5 pulse_gone
sed -i "/^pulseaudio $OLD_PULSE\$/d" "$E2E_STATE/pids"
sleep 1
pulseaudio --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
  --log-target="file:$E2E_STATE/logs/pulse2.log" -n -F "$PULSE_RUNTIME_PATH/ci.pa" >/dev/null 2>&1
check "a new sound server answers" wait_until 10 pactl info
NEW_PULSE=$(cat "$PULSE_RUNTIME_PATH/pid" 2>/dev/null)
check "under a new process id ($OLD_PULSE → $NEW_PULSE)" test -n "$NEW_PULSE" -a "$NEW_PULSE" != "$OLD_PULSE"
echo "pulseaudio $NEW_PULSE" >> "$E2E_STATE/pids"
check "no notice for a lost sound server" test -z "$(managed_windows "$APP_PID")"
play_tone 30
check "spectrum back after the sound server restarted" wait_until 15 overlay_shown
kill "$TONE_PID" 2>/dev/null
check "program still running" alive "$APP_PID"
kill "$XEV_PID" 2>/dev/null
test_end
