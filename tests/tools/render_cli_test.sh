#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# sonalume-render: good input gives a PNG of the asked size with alpha; bad
# arguments and files give one line on stderr and a non-zero exit.
set -uo pipefail
RENDER=$1
THEMES=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

python3 -c "print(' '.join('0.5' if k == 43 else '0.01' for k in range(1024)))" > "$T/frames.txt"
"$RENDER" --theme "$THEMES/Default" --size 640x200 --frames "$T/frames.txt" --output "$T/a.png" 2>/dev/null \
  || fail "a good render failed"
[ "$(identify -format '%wx%h %[channels]' "$T/a.png" 2>/dev/null)" = "640x200 srgba" ] || fail "size or alpha wrong: $(identify -format '%wx%h %[channels]' "$T/a.png")"
sox -n -r 44100 -c 1 "$T/tone.wav" synth 2 sine 1000 2>/dev/null
"$RENDER" --theme "$THEMES/Neon Rings" --screen 800x600 --wav "$T/tone.wav" --count 3 --sequence --output "$T/b.png" 2>/dev/null \
  || fail "a WAV render failed"
[ -f "$T/b-0003.png" ] || fail "no frame sequence"

printf 'not a wave' > "$T/bad.wav"
printf '1 2 x\n' > "$T/bad.txt"
mkdir -p "$T/NoTheme"
while IFS='|' read -r what args; do
  # shellcheck disable=SC2086
  err=$(eval "\"$RENDER\" $args" 2>&1 >/dev/null); status=$?
  [ "$status" -ne 0 ] || fail "$what: exit status 0"
  [ "$(printf '%s\n' "$err" | grep -vc QStandardPaths)" -eq 1 ] || fail "$what: not one line: $err"
done <<CASES
no theme|--size 10x10 --frames "$T/frames.txt" --output "$T/x.png"
bad size|--theme "$THEMES/Default" --size 0x10 --frames "$T/frames.txt" --output "$T/x.png"
size and screen|--theme "$THEMES/Default" --size 10x10 --screen 10x10 --frames "$T/frames.txt" --output "$T/x.png"
both sources|--theme "$THEMES/Default" --size 10x10 --frames "$T/frames.txt" --wav "$T/tone.wav" --output "$T/x.png"
missing theme file|--theme "$T/NoTheme" --size 10x10 --frames "$T/frames.txt" --output "$T/x.png"
broken frames|--theme "$THEMES/Default" --size 10x10 --frames "$T/bad.txt" --output "$T/x.png"
broken wav|--theme "$THEMES/Default" --size 10x10 --wav "$T/bad.wav" --output "$T/x.png"
unknown option|--bogus
unwritable output|--theme "$THEMES/Default" --size 10x10 --frames "$T/frames.txt" --output "$T/none/x.png"
CASES

[ "$failures" -eq 0 ] && echo "render CLI: all checks passed"
exit "$failures"
