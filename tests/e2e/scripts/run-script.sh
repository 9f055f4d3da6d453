#!/bin/sh
# Runs one play script for ctest and checks its exit status.
#   run-script.sh run|twice EXPECTED fresh|keep PREFS_DIR OUT_DIR GAME ARGS...
# "fresh" empties the preferences folder first. "twice" runs the game two times, each writing
# the snapshot of every plain `dump` (standard output) to a file, and requires both to be equal.
# With CREATES=FILE in the environment the run must leave that file, not empty; with WARNS=FILE
# its log (standard error) must hold each line of FILE.
set -u
mode=$1 expected=$2 fresh=$3 prefs=$4 out=$5
shift 5
[ "$fresh" = fresh ] && rm -rf "$prefs"
mkdir -p "$prefs" "$out"
[ -n "${CREATES:-}" ] && rm -f "$CREATES"

"$@" >"$out/first.out" 2>"$out/first.err"
status=$?
cat "$out/first.out"
cat "$out/first.err" >&2
if [ "$status" -ne "$expected" ]; then
    echo "run-script: the game ended with status $status, wanted $expected" >&2
    exit 1
fi
if [ -n "${CREATES:-}" ] && [ ! -s "$CREATES" ]; then
    echo "run-script: the run left no $CREATES" >&2
    exit 1
fi
if [ -n "${WARNS:-}" ] && [ -f "$WARNS" ]; then
    while IFS= read -r text; do
        [ -z "$text" ] && continue
        if ! grep -qF -- "$text" "$out/first.err"; then
            echo "run-script: the log does not say: $text" >&2
            exit 1
        fi
    done <"$WARNS"
fi
if [ "$mode" = twice ]; then
    [ "$fresh" = fresh ] && rm -rf "$prefs" && mkdir -p "$prefs"
    "$@" >"$out/second.out"
    if ! cmp -s "$out/first.out" "$out/second.out"; then
        echo "run-script: the second run's snapshots differ from the first's:" >&2
        diff "$out/first.out" "$out/second.out" | head -n 40 >&2
        exit 1
    fi
fi
exit 0
