#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the shipped preview pictures: each bundled theme (and the
# template) drawn by sonalume-render from a short music-like signal, over a
# generated wallpaper, on a 1920x1080 screen scaled to 600 pixels wide.
#   tools/render/make-previews.sh [build-dir]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$HERE/../..
RENDER=${1:-$REPO/build}/bin/sonalume-render
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A calm night-sky wallpaper: a deep gradient with a soft glow.
convert -size 1920x1080 gradient:'#1b2a4a'-'#5a4a78' \
  \( -size 1920x1080 radial-gradient:'rgba(255,170,120,0.35)'-'rgba(0,0,0,0)' \) -compose screen -composite \
  "$WORK/wallpaper.png"
sox -n -r 48000 -c 2 "$WORK/music.wav" synth 3 sine 60-2500 pinknoise tremolo 2.5 60 vol 0.6 2>/dev/null

preview() {  # theme folder, output jpg
  "$RENDER" --theme "$1" --screen 1920x1080 --wav "$WORK/music.wav" --start 1.2 --count 12 --output "$WORK/frame.png"
  convert "$WORK/wallpaper.png" "$WORK/frame.png" -composite -resize 600x338\! -quality 100 "$2"
}

for theme in "$REPO"/res/Res/Themes/*/; do
  preview "$theme" "${theme}preview.jpg"
done
preview "$REPO/res/Res/Template/" "$REPO/res/Res/Template/preview.jpg"
