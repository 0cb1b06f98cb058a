#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core library, which the unit tests link without a display, stays free of
# Qt Widgets and X11; xcb, D-Bus and signal handling stay in src/platform, and
# so do the platform backends; each layer of src/ includes only the layers
# below it.
# Arguments: the core's linked libraries (a file, one a line), its sources
# (a file, one a line), the built core library, the Qt Widgets library, the
# Qt Widgets header folder, the src folder.
set -u
links=$1 sources=$2 core=$3 widgets=$4 widgetsHeaders=$5 src=$6
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if bad=$(grep -E -i 'widgets|xcb' "$links"); then
    fail "sonalume_core links $bad"
fi

# Undefined symbols of the core that only Qt Widgets or xcb would supply.
# (Version suffixes go from the shared library's names.)
undefined=$(nm -u "$core" 2>/dev/null | awk '{print $NF}' | sort -u)
[ -n "$undefined" ] || fail "no symbols read from $core"
fromWidgets=$(comm -12 <(echo "$undefined") \
    <(nm -D --defined-only "$widgets" | awk '{print $NF}' | sed 's/@.*//' | sort -u))
[ -z "$fromWidgets" ] || fail "sonalume_core uses Qt Widgets: $(echo "$fromWidgets" | c++filt | head -5)"
fromXcb=$(echo "$undefined" | grep -E '^xcb_')
[ -z "$fromXcb" ] || fail "sonalume_core uses xcb: $(echo "$fromXcb" | head -5)"

# Includes: any Qt Widgets header, xcb or X11 in a core source.
widgetsNames=$(find "$widgetsHeaders" -maxdepth 1 -type f -printf '%f\n' | sed 's/\./\\./g' | paste -sd '|')
[ -n "$widgetsNames" ] || fail "no Qt Widgets headers in $widgetsHeaders"
while read -r file; do
    case "$file" in *.h|*.cpp) ;; *) continue ;; esac
    grep -H -n -E "^\s*#\s*include\s*[<\"]((QtWidgets/)?($widgetsNames)|xcb/|X11/)[>\"/]" "$file" \
        && fail "a core source includes a window or X11 header"
done < "$sources"

# Platform headers outside src/platform.
if grep -r -n -E '^\s*#\s*include\s*<(xcb/|X11/|QtDBus|QDBus|dbus/|pulse/|pipewire|spa/|csignal>|signal\.h>|sys/signal\.h>)' \
        --include='*.h' --include='*.cpp' "$src" | grep -v "^$src/platform/"; then
    fail "xcb, D-Bus, sound server or signal headers outside src/platform"
fi

# Backends outside src/platform: the program learns only the interfaces, and
# PlatformServices.cpp (or an interface's own factory) picks the backends.
if grep -r -n -E '^\s*#\s*include\s*"platform/(linux|x11|dbus|wayland|pulse|pipewire|test)/' \
        --include='*.h' --include='*.cpp' "$src" | grep -v "^$src/platform/"; then
    fail "a platform backend included outside src/platform"
fi

# Layers, bottom up: a file includes only its own layer and those below.
layers=(foundation core platform ui app)
for ((i = 0; i < ${#layers[@]}; i++)); do
    above=$(IFS='|'; echo "${layers[*]:i+1}")
    [ -n "$above" ] || continue
    if grep -r -n -E "^\s*#\s*include\s*\"($above)/" --include='*.h' --include='*.cpp' "$src/${layers[i]}"; then
        fail "${layers[i]} includes a layer above it"
    fi
done

exit $failed
