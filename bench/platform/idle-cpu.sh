#!/usr/bin/env bash
# Idle processor use of the game window: starts the desktop app on a virtual X display (Xvfb),
# lets the title screen settle, then measures the processor time the process uses while
# nothing moves. Prints the figure as percent of one core (the goal is under 2).
#   bench/platform/idle-cpu.sh [path/to/lurvanetto] [extra game options...]
#   SETTLE=seconds before measuring (default 8), MEASURE=seconds measured (default 10)
set -euo pipefail
exe=${1:-build/release/apps/desktop/lurvanetto}
shift || true
settle=${SETTLE:-8}
measure=${MEASURE:-10}
[ -x "$exe" ] || { echo "idle-cpu: no game at $exe (build the lurvanetto target)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "idle-cpu: Xvfb is not installed" >&2; exit 1; }

. "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
    [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
    virtual_display_stop
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

virtual_display 1920x1080 "$work" || { echo "idle-cpu: Xvfb did not start" >&2; exit 1; }

DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    "$exe" --prefs-dir "$work/prefs" "$@" >"$work/game.log" 2>&1 &
game=$!
sleep "$settle"
kill -0 "$game" 2>/dev/null || { echo "idle-cpu: the game ended early:" >&2; cat "$work/game.log" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$measure"
t1=$(ticks); s1=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" \
    'BEGIN { printf "idle CPU of the window: %.2f %% of one core over %.1f s\n", 100 * t / hz / (b - a), b - a }'
