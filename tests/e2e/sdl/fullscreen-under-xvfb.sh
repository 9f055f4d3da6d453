#!/usr/bin/env bash
# F11 in a real X window (Xvfb), with no window manager and, where one is installed, with one:
# the game's screen takes the monitor's size and the picture fills it (no corner left black),
# and going back gives the window its size again.
#   fullscreen-under-xvfb.sh path/to/lurvanetto
set -euo pipefail
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
    virtual_display_stop
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/game.log" ] && tail -30 "$work/game.log" >&2; exit 1; }

# Mean brightness (0 to 1) of a square of the picture at the given offset from its top left.
mean() { convert "$1" -crop "100x100+$2+$3" +repage -format '%[fx:mean]' info:; }
bright() { awk -v m="$1" 'BEGIN { exit !(m > 0.1) }'; }

check() {
    local label=$1
    (cd "$work" && SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-2} "$exe" --script "$here/fullscreen.script" \
        --seed 1 --no-vsync --prefs-dir "$work/prefs" >"$work/game.out" 2>"$work/game.log") \
        || fail "$label: the script failed"
    [ "$(identify -format '%wx%h' "$work/full.png")" = 1920x1080 ] || fail "$label: the full-screen picture is not 1920x1080"
    # The corners away from the window's first place: black when the picture kept the old size.
    for corner in "1800 20" "1800 960" "20 20"; do
        # shellcheck disable=SC2086
        bright "$(mean "$work/full.png" $corner)" || fail "$label: the full-screen picture is black at $corner"
    done
    [ "$(identify -format '%wx%h' "$work/windowed.png")" = 1280x800 ] || fail "$label: the window did not get its size back"
    bright "$(mean "$work/windowed.png" 1160 20)" || fail "$label: the windowed picture is black at its top right"
    echo "$label: full screen and back, pictures filled"
}

virtual_display 1920x1080 "$work" || fail "Xvfb did not start"
check "no window manager"
virtual_display_stop
if command -v openbox >/dev/null; then
    virtual_display 1920x1080 "$work" --wm || fail "Xvfb did not start"
    check "with a window manager"
fi
