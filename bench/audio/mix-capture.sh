#!/usr/bin/env bash
# The game's mixed sound as the device receives it: a scripted short game (mix.script) in the
# window with SDL's disk audio driver recording the output, then the recording's sample peak,
# (sox stat), and the samples at or above full scale and integrated loudness (the loudness meter).
# Prints benchmark rows: name, value, unit (tab-separated).
#   mix-capture.sh path/to/lurvanetto path/to/loudness_meter
set -euo pipefail
game=$1
meter=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" \
    "$game" --script "$here/mix.script" --seed 1 --screen 1280x800 --prefs-dir "$work/prefs" >"$work/out.txt" 2>"$work/log.txt" \
    || { echo "mix-capture: the scripted game failed:" >&2; cat "$work/log.txt" >&2; exit 1; }
raw=(-t raw -r 48000 -e floating-point -b 32 -c 2)
seconds=$(sox "${raw[@]}" "$work/mix.raw" -n stat 2>&1 | awk '/^Length/ { print $3 }')
peak=$(sox "${raw[@]}" "$work/mix.raw" -n stat 2>&1 | awk '/^Maximum amplitude/ { a = $3 } /^Minimum amplitude/ { b = -$3 } END { print (a > b ? a : b) }')
measure=$("$meter" --raw 48000 2 "$work/mix.raw")
lufs=$(cut -f2 <<<"$measure")
full=$(cut -f4 <<<"$measure")
printf 'mixed output of a scripted game: seconds captured\t%s\ts\n' "$seconds"
printf 'mixed output of a scripted game: sample peak\t%s\tof full scale\n' "$peak"
printf 'mixed output of a scripted game: samples at or above full scale\t%s\tsamples\n' "$full"
printf 'mixed output of a scripted game: integrated loudness\t%s\tLUFS\n' "$lufs"
