#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Restart from the tray menu leaves exactly one running instance with a tray
# icon, and that successor keeps the single-instance protection.
source "$(dirname "$0")/lib.sh"

start_app
OLD=$APP_PID
check "program up" wait_until 10 tray_icon_window "$OLD"
menu=$(open_tray_menu "$OLD")
check "menu open" test -n "$menu"
xdotool key Up Up Return   # Exit is last, Restart above it

check "old instance ends" wait_until 10 not alive "$OLD"
successor_up() { SUCCESSOR=$(app_pids | head -n 1); [ -n "$SUCCESSOR" ] && tray_icon_window "$SUCCESSOR"; }
check "successor shows its tray icon" wait_until 15 successor_up
check "exactly one instance" test "$(app_pids | wc -l)" -eq 1
check "successor was started with needrestart" grep -q needrestart "/proc/$SUCCESSOR/cmdline"

start_app
notice=$(titled_window "$APP_PID" Sonalume)
check "a further start is refused with the notice" test -n "$notice"
[ -n "$notice" ] && xdotool key Return
check "the refused start ends" wait_exit "$APP_PID"
check "successor still running" alive "$SUCCESSOR"
test_end
