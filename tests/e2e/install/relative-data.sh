#!/bin/sh
# Starts the built game from its build folder with a relative --data, the way a developer
# types it, and plays a scripted 3x2 game to its star.
#   relative-data.sh BUILD_DIR EXECUTABLE SCRIPT WORK
set -eu
build=$1 exe=$2 script=$3 work=$4
rm -rf "$work"
mkdir -p "$work/prefs"
cd "$build"
"$exe" --headless --script "$script" --seed 1 --prefs-dir "$work/prefs" --data data
grep -q "Lurvanetto_Star_00001_KittenGarden_3x2" "$work/prefs/prefs.txt"
echo "relative-data: --data data from $build played the 3x2 game to its star"
