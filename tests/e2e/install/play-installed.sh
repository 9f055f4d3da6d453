#!/bin/sh
# Plays a scripted 3x2 game to its star with an installed game, started from the root folder
# so nothing is found through the working folder; then checks the version text.
#   play-installed.sh EXECUTABLE SCRIPT WORK
set -eu
exe=$1 script=$2 work=$3
rm -rf "$work/prefs"
mkdir -p "$work/prefs"
version=$(cd / && "$exe" --version)
echo "$version"
echo "$version" | grep -Eq '^Lurvanetto [0-9]+\.[0-9]+\.[0-9]+ \(commit ([0-9a-f]+|unknown)\)$' \
    || { echo "play-installed: unexpected version text: $version" >&2; exit 1; }
(cd / && "$exe" --headless --script "$script" --seed 1 --prefs-dir "$work/prefs") \
    || { echo "play-installed: the scripted game failed" >&2; exit 1; }
grep -q "Lurvanetto_Star_00001_KittenGarden_3x2" "$work/prefs/prefs.txt" \
    || { echo "play-installed: no star was saved" >&2; exit 1; }
echo "play-installed: $exe played the 3x2 game to its star"
