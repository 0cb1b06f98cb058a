#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first start makes theme packages open with the program and adds the
# login entry; a later first start rewrites only what differs; a package
# opened from the desktop starts the program with its path.
source "$(dirname "$0")/lib.sh"

# A program folder with a blank: each path must stay one argument.
mv "$T/program" "$T/my programs"
APP="$T/my programs/sonalume"
TYPE=application/x-sonalume-theme-package
PACKAGE_XML=$XDG_DATA_HOME/mime/packages/x-sonalume-theme-package.xml
MIME_CACHE=$XDG_DATA_HOME/mime/mime.cache
ENTRY=$XDG_DATA_HOME/applications/sonalume.desktop
MIMEAPPS=$XDG_CONFIG_HOME/mimeapps.list
AUTOSTART=$XDG_CONFIG_HOME/autostart/Sonalume.desktop
stamp() { stat -c '%i %y %s' "$1" 2>/dev/null; }
# gio reads the user's own MIME database, as GNOME does.
as_gnome() { XDG_CURRENT_DESKTOP=GNOME "$@"; }

stop_app() { kill -TERM "$APP_PID"; wait_exit "$APP_PID"; }

# A whole zip without a theme: opening it installs nothing and reports nothing.
printf 'note' > "$T/note.txt"
(cd "$T" && zip -q "my theme.snp" note.txt)

start_app
check "first start runs" wait_until 10 tray_icon_window "$APP_PID"
check "a .snp file is a theme package" test "$(as_gnome xdg-mime query filetype "$T/my theme.snp")" = $TYPE
check "theme packages open with our entry" test "$(xdg-mime query default $TYPE)" = sonalume.desktop
check "the entry starts this program, quoted" grep -qxF "Exec=\"$APP\" %f" "$ENTRY"
check "the entry's icon ships with the program" \
  test -s "$(sed -n 's/^Icon=//p' "$ENTRY")" -a "$(sed -n 's/^Icon=//p' "$ENTRY")" = "$T/my programs/Res/Images/ThemePackage.png"
check "login entry added, program quoted" grep -qxF "Exec=\"$APP\"" "$AUTOSTART"
check "nothing shown" test -z "$(managed_windows "$APP_PID")"
# One note says where the program went, when it shows and that it starts at login.
note=$(titled_window "$APP_PID" "Sonalume Notification")
check "a note tells where the program runs" test -n "$note"
if [ -n "$note" ]; then
  said=$(ocr_window "$note" eng)
  screenshot first-start-note "$note" >/dev/null
  for t in Sonalumerunsinthetray soundplays login Settings; do
    check "the note says '$t'" contains "$said" "$t"
  done
fi
stop_app

# First run again (set by hand) with the default handler changed meanwhile.
declare -A before
for f in "$PACKAGE_XML" "$MIME_CACHE" "$ENTRY" "$AUTOSTART"; do before[$f]=$(stamp "$f"); done
printf '[Default Applications]\n%s=other.desktop\n' $TYPE > "$MIMEAPPS"
write_utf16_settings '[Root]\nisFirstRun=1'
start_app
check "second first start runs" wait_until 10 tray_icon_window "$APP_PID"
check "the changed default comes back" wait_until 10 grep -qxF "$TYPE=sonalume.desktop" "$MIMEAPPS"
for f in "$PACKAGE_XML" "$MIME_CACHE" "$ENTRY" "$AUTOSTART"; do
  check "$(basename "$f") left as it was" test "$(stamp "$f")" = "${before[$f]}"
done
stop_app
start_app
check "a later start runs" wait_until 10 tray_icon_window "$APP_PID"
sleep 4
check "and says nothing of the tray" test -z "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Sonalume Notification$')"
stop_app

# Opening a package the way a file manager does starts the program with it.
as_gnome xdg-open "$T/my theme.snp" >/dev/null 2>&1 &
check "opening a package starts the program with its path" \
  wait_until 10 pgrep -f "^$APP $T/my theme.snp\$"
APP_PID=$(pgrep -f "^$APP $T/my theme.snp\$" | head -n 1)
check "started from the package, it runs" wait_until 10 tray_icon_window "$APP_PID"
stop_app

# A target that cannot be written (a folder holds the entry's place) ends the
# registration silently; the login entry is a step of its own.
rm -f "$ENTRY" "$MIMEAPPS" "$AUTOSTART"
mkdir "$ENTRY"
write_utf16_settings '[Root]\nisFirstRun=1'
start_app
check "start with an unwritable entry runs" wait_until 10 tray_icon_window "$APP_PID"
sleep 1
check "no message about it" test -z "$(managed_windows "$APP_PID")"
check "steps after the failure not taken" test ! -e "$MIMEAPPS"
check "login entry still added" grep -qxF "Exec=\"$APP\"" "$AUTOSTART"
check "still running" alive "$APP_PID"
test_end
