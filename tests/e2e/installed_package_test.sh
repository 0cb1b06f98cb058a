#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as the Debian package installs it: started from its menu entry,
# it shows its tray icon and the spectrum of a tone, and a theme package opened
# from the desktop reaches it through the file type the package gives every
# user. Runs only where the package is installed (.ci/run installs it first).
INSTALLED=/usr/bin/sonalume
# Right after tests/package/install_test.sh installed the package, a missing
# program is the package's own fault: that run fails instead of skipping.
if [ ! -x "$INSTALLED" ]; then
  if [ "${SONALUME_PACKAGE_INSTALLED:-0}" = 1 ]; then
    echo "FAIL: the package was just installed, yet $INSTALLED is missing"
    exit 1
  fi
  echo "the sonalume package is not installed: skipped"
  exit 77
fi
source "$(dirname "$0")/lib.sh"

ENTRY=/usr/share/applications/org.sonalume.Sonalume.desktop
TYPE=application/x-sonalume-theme-package
PROGRAM=$(readlink -f "$INSTALLED")
LOCK=$XDG_RUNTIME_DIR/SonalumeMutexFlag
APP_PID="" LAUNCHER_PID=""

# The desktop starts the installed program, so its id comes from the instance
# lock, which holds it.
locked_pid() {
  local pid
  pid=$(head -n 1 "$LOCK" 2>/dev/null) && [ -n "$pid" ] \
    && [ "$(readlink "/proc/$pid/exe")" = "$PROGRAM" ] && echo "$pid"
}

cleanup() {
  local pid
  # Started by the desktop for this test: the program and any start that
  # carries one of this test's packages.
  for pid in ${APP_PID:-$(locked_pid)} $(pgrep -f "^(/usr/bin/)?sonalume $T/"); do stop_pid "$pid"; done
  [ -n "$LAUNCHER_PID" ] && stop_pid "$LAUNCHER_PID"
}
at_exit cleanup

# --- In a terminal: answered without a display, a lock or the user's folder.
listing() { find "$HOME" "$XDG_RUNTIME_DIR" -printf '%p %s %T@\n' | sort; }
before=$(listing)
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$INSTALLED" "$@"; }
check "--version names the installed package's version" \
  test "$(no_display --version)" = "Sonalume $(dpkg-query -W -f='${Version}' sonalume)"
help=$(no_display --help); status=$?
check "--help exits 0 without a display" test $status -eq 0
check "--help shows the usage" contains "$help" "Usage: sonalume [PACKAGE.snp]"
check "--help names where the program lives" contains "$help" "/usr/lib/sonalume/"
no_display --no-such-option >/dev/null 2>"$T/unknown.txt"; status=$?
check "an unknown option exits 2" test $status -eq 2
check "and says which" grep -qxF "sonalume: unknown option '--no-such-option'" "$T/unknown.txt"
check "none of them touched the user's folder or the runtime folder" test "$(listing)" = "$before"
check "the manual page is installed" man -w sonalume

# --- The menu entry, as a launcher panel shows it; a click starts the program.
cat > "$T/launcherrc" <<RC
panel_items = L
panel_size = 100% 48
panel_position = top center horizontal
panel_layer = top
strut_policy = none
panel_background_id = 0
launcher_padding = 8 4 4
launcher_icon_size = 40
launcher_icon_theme = hicolor
launcher_icon_theme_override = 1
launcher_tooltip = 1
tooltip_show_timeout = 0.1
launcher_item_app = $ENTRY
RC
tint2 -c "$T/launcherrc" >"$T/launcher.log" 2>&1 &
LAUNCHER_PID=$!
launcher_window() { xdotool search --pid "$LAUNCHER_PID" --class tint2 2>/dev/null | head -n 1; }
check "the launcher panel is up" wait_until 10 launcher_window
sleep 1
xdotool mousemove 28 24
sleep 1
shot=$(screenshot launcher-entry)
convert "$shot" -crop 480x140+0+0 +repage "$ARTIFACTS/launcher-entry-crop.png"
icon_pixels=$(python3 "$(dirname "$0")/image_tool.py" count "$shot" 4 4 44 40 48,214,255 60)
check "the launcher draws the program's icon ($icon_pixels cyan pixels)" test "$icon_pixels" -gt 20
xdotool click 1
check "a click on the menu entry starts the installed program" wait_until 15 locked_pid
APP_PID=$(locked_pid)
check "its tray icon is embedded" wait_until 10 tray_icon_window "$APP_PID"
xdotool mousemove 960 540
stop_pid "$LAUNCHER_PID"; LAUNCHER_PID=""

play_tone 20 1000
check "a tone shows the overlay" wait_until 10 overlay_visible "$APP_PID"
bars=$(bar_pixels installed-tone)
check "the tone's spectrum is drawn ($bars pixels)" test "$bars" -gt 1000
kill "$TONE_PID" 2>/dev/null

# --- A theme package opened from the desktop. The per-user registration of
# the first start is left out of sight: the system-wide type must do it alone.
mkdir -p "$T/hand" "$T/blank/data" "$T/blank/config"
cp -r "/usr/lib/sonalume/Res/Themes/Firefly" "$T/hand/From Desktop"
(cd "$T/hand" && zip -qr "../From Desktop.snp" "From Desktop")
system_only() {
  XDG_DATA_HOME=$T/blank/data XDG_CONFIG_HOME=$T/blank/config XDG_CURRENT_DESKTOP=GNOME "$@"
}
check "a .snp file is a theme package for every user" \
  test "$(system_only xdg-mime query filetype "$T/From Desktop.snp")" = $TYPE
check "theme packages open with the menu entry's program" \
  sh -c "XDG_DATA_HOME=$T/blank/data XDG_CONFIG_HOME=$T/blank/config gio mime $TYPE | grep -q ': org.sonalume.Sonalume.desktop\$'"
system_only xdg-open "$T/From Desktop.snp" >"$T/xdg-open.log" 2>&1
check "xdg-open hands the package over" test $? -eq 0
check "the running program installs it" wait_until 10 test -f "$THEMES/From Desktop/theme.snt"
check "and shows it" wait_until 5 setting_is ThemeName "From Desktop"
check "the first instance still runs" alive "$APP_PID"
check "the handing-over start has ended" wait_until 10 not pgrep -f "^(/usr/bin/)?sonalume $T/From Desktop.snp"

kill -TERM "$APP_PID"
check "it ends on TERM" wait_until 10 sh -c "! kill -0 $APP_PID"
APP_PID=""
test_end
