#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Bar lengths for music at -50, -36, -20 and 0 dB, with the gain at 0 dB and
# with automatic sensitivity, and how much bars jump per update at each speed.
# The music is made here with sox: plucked chords over a bass line, a kick and
# noise bursts for hats, peaking at 0 dB, then a quiet passage (a ballad with
# a soft pad) and the loud part again. WAV files given as arguments are run
# as well.
#   bench/sensitivity.sh [build-dir] [music.wav ...]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../build}
shift || true
WORK=$(mktemp -d /tmp/sonalume-sensitivity.XXXX)
trap 'rm -rf "$WORK"' EXIT

synth() { sox -n -r 44100 -c 1 -b 16 "$@" 2>/dev/null; }

# One bar of 2 s: a chord plucked twice, its root in the bass, four kicks and
# eight hats.
bar() {  # file, three chord notes (semitones from A4), bass note
  local out=$1 a=$2 b=$3 c=$4 bass=$5
  synth "$WORK/chord.wav" synth 1 pluck %"$a" pluck %"$b" pluck %"$c" fade 0 1 0.8 repeat 1
  synth "$WORK/bass.wav" synth 0.5 sawtooth %"$bass" lowpass 300 fade 0 0.5 0.4 vol 0.6 repeat 3
  synth "$WORK/kick.wav" synth 0.15 sine 90-40 fade 0 0.15 0.12 pad 0 0.35 repeat 3
  synth "$WORK/hat.wav" synth 0.04 whitenoise highpass 6000 fade 0 0.04 0.03 vol 0.3 pad 0.21 0 repeat 7
  sox -m "$WORK/chord.wav" "$WORK/bass.wav" "$WORK/kick.wav" "$WORK/hat.wav" "$out" 2>/dev/null
}
bar "$WORK/b1.wav" -21 -17 -14 -33
bar "$WORK/b2.wav" -16 -12 -9 -28
bar "$WORK/b3.wav" -19 -16 -12 -31
bar "$WORK/b4.wav" -14 -10 -7 -26
sox "$WORK"/b{1,2,3,4}.wav "$WORK/loud.wav" repeat 1
# The ballad: a pad and single notes, 20 dB under the loud part.
synth "$WORK/pad.wav" synth 8 sine %-21 sine %-17 sine %-14 tremolo 0.5 40 vol 0.3
synth "$WORK/notes.wav" synth 0.5 pluck %-9 pluck %-7 pluck %-5 pluck %-4 fade 0 0.5 0.45 repeat 3
sox -m "$WORK/pad.wav" "$WORK/notes.wav" "$WORK/ballad.wav" gain -20 2>/dev/null
sox "$WORK/loud.wav" "$WORK/ballad.wav" "$WORK/loud.wav" "$WORK/song.wav" norm 0 2>/dev/null

"$BUILD/bench/spectrum/sensitivity_run" "$WORK/song.wav" "$@"
