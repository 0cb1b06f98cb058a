#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The remote control on a session bus of the test's own: methods through
# busctl and gdbus, the properties and their PropertiesChanged signals, one
# owner of the name however many starts, and no name without a bus.
source "$(dirname "$0")/lib.sh"
for tool in dbus-daemon gdbus busctl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

SERVICE=org.sonalume.Sonalume
IFACE=org.sonalume.Sonalume1

BUS_PID=$(dbus-daemon --session --fork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-pid)
[ -n "$BUS_PID" ] || { fail "no session bus started"; test_end; exit 1; }
at_exit 'kill "$BUS_PID" 2>/dev/null'
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus

owner_pid() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID "$SERVICE" 2>/dev/null \
    | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}
owned() { [ -n "$(owner_pid)" ]; }
call() { gdbus call --session --dest "$SERVICE" --object-path / --method "$IFACE.$1" "${@:2}"; }
property() { busctl --user get-property "$SERVICE" / "$IFACE" "$1" 2>/dev/null; }
monitor_saw() { grep -q "$1" "$T/monitor.log"; }

sox -n -c 2 -r 48000 -t wav - synth 120 sine 300 sine 2000 vol 0.4 2>/dev/null | paplay &
SOUND=$!
at_exit 'kill "${SOUND:-}" 2>/dev/null'

start_app
FIRST=$APP_PID
check "program up" wait_until 10 tray_icon_window "$FIRST"
check "it owns $SERVICE" wait_until 10 owned
check "the owner is the program" test "$(owner_pid)" = "$FIRST"
check "overlay shows" wait_until 10 overlay_visible "$FIRST"

introspection=$(gdbus introspect --session --dest "$SERVICE" --object-path /)
for member in "interface $IFACE" "SetTheme(in  s name)" "Toggle()" "Quit()" \
              "readonly b Visible" "readonly as Themes" "readwrite i SensitivityGain"; do
  check "introspection shows '$member'" contains "$introspection" "$member"
done

gdbus monitor --session --dest "$SERVICE" > "$T/monitor.log" 2>&1 &
MONITOR=$!
at_exit 'kill "${MONITOR:-}" 2>/dev/null'
sleep 0.5

check "Visible is true" test "$(property Visible)" = "b true"
check "busctl Toggle" busctl --user call "$SERVICE" / "$IFACE" Toggle
check "Toggle hides the overlay" wait_until 5 not overlay_visible "$FIRST"
check "Visible is false" test "$(property Visible)" = "b false"
check "stored as the tray's Hide Spectrum is" test "$(setting SpectrumHidden)" = 1
check "PropertiesChanged told Visible false" wait_until 5 monitor_saw "'Visible': <false>"
check "gdbus Toggle" call Toggle
check "Toggle shows it again" wait_until 5 overlay_visible "$FIRST"
check "PropertiesChanged told Visible true" wait_until 5 monitor_saw "'Visible': <true>"

check "SetTheme 'Neon Rings'" call SetTheme "Neon Rings"
check "ThemeName stored" setting_is ThemeName "Neon Rings"
check "the overlay shows it" wait_until 5 overlay_at_theme "$THEMES/Neon Rings/theme.snt"
check "Theme property" test "$(property Theme)" = 's "Neon Rings"'
check "PropertiesChanged told the theme" wait_until 5 monitor_saw "'Theme': <'Neon Rings'>"
screenshot set-theme >/dev/null
error=$(call SetTheme "Neon Ringz" 2>&1)
check "an unknown theme is an error naming close names ($error)" contains "$error" "close names: Neon Rings"
error=$(call SetTheme "../Default" 2>&1)
check "a path is an error" contains "$error" "cannot be a theme name"
check "the theme stays" setting_is ThemeName "Neon Rings"
themes=$(property Themes)
check "Themes lists the library ($themes)" contains "$themes" '"Default" "Ember Ring"'

check "SensitivityGain can be set" busctl --user set-property "$SERVICE" / "$IFACE" SensitivityGain i 99
check "clamped to 36 and stored" wait_until 5 setting_is SensitivityGain 36
check "PropertiesChanged told the gain" wait_until 5 monitor_saw "'SensitivityGain': <36>"
check "AutoSensitivity can be set" busctl --user set-property "$SERVICE" / "$IFACE" AutoSensitivity b true
check "AutoSensitivity reads back" test "$(property AutoSensitivity)" = "b true"
check "a gain of the wrong type is refused" not busctl --user set-property "$SERVICE" / "$IFACE" SensitivityGain s 10
check "and leaves the gain" setting_is SensitivityGain 36
check "Visible cannot be set" not busctl --user set-property "$SERVICE" / "$IFACE" Visible b false

# A second start finds the program by its lock, hands its command over and
# never asks for the name.
start_app --next-theme
check "a second start hands over and ends" exits_cleanly "$APP_PID"
check "the command arrived" not setting_is ThemeName "Neon Rings"
check "the name still has its one owner" test "$(owner_pid)" = "$FIRST"
check "no second program asked for the name" not grep -q "is taken" "$T/app.log"

check "Quit" call Quit
check "Quit ends the program with status 0" exits_cleanly "$FIRST"
check "the name is released" wait_until 5 not owned
test_end
