#!/usr/bin/env bash
# What the X server shows of the window is the frame the game drew: a piece dragged about and
# held (frames drawn and shown only where they changed), and after the window was resized
# (while the piece moves, and again while nothing does).
# At each "mark NAME" of frames-shown.script the game is paused while the server's picture of
# the window is taken, and compared with the game's own screenshot of the same still state.
#   frames-shown-under-xvfb.sh path/to/lurvanetto
# Exits 77 (skipped) when the machine is too slow to take the picture within the still state.
set -euo pipefail
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
    [ -n "${game:-}" ] && kill -CONT "$game" 2>/dev/null && kill "$game" 2>/dev/null || true
    virtual_display_stop
    rm -rf "$work"
}
trap cleanup EXIT
# FRAMES_SHOWN_KEEP=DIR keeps the pictures of a failed run there.
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/game.log" ] && tail -30 "$work/game.log" >&2
    [ -n "${FRAMES_SHOWN_KEEP:-}" ] && mkdir -p "$FRAMES_SHOWN_KEEP" && cp "$work"/*.png "$FRAMES_SHOWN_KEEP"/
    exit 1
}

virtual_display 1920x1080 "$work" || fail "Xvfb did not start"
(cd "$work" && exec env SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-2} LURVANETTO_LOG=info "$exe" \
    --script "$here/frames-shown.script" --seed 1 --no-vsync --real-time --prefs-dir "$work/prefs" \
    >"$work/marks.txt" 2>"$work/game.log") &
game=$!

# Pauses the game once it has printed the mark, takes the window's picture, lets it go on.
take() {
    local label=$1
    until grep -q "^mark $label " "$work/marks.txt" 2>/dev/null; do
        kill -0 "$game" 2>/dev/null || fail "the game ended before the mark $label"
        sleep 0.02
    done
    kill -STOP "$game"
    if grep -q "^mark $label-end " "$work/marks.txt"; then
        kill -CONT "$game"
        echo "skipped: the machine was too slow to pause the game while $label held still"
        exit 77
    fi
    local window
    window=$(xwininfo -name Lurvanetto | awk '/Window id:/ { print $4 }')
    import -window "$window" "$work/x-$label.png" || fail "no picture of the window at $label"
    kill -CONT "$game"
}
take held
take resized
take grown
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || fail "the script failed (status $status)"

for label in held resized grown; do
    size=$(identify -format '%wx%h' "$work/$label.png")
    [ "$(identify -format '%wx%h' "$work/x-$label.png")" = "$size" ] || fail "$label: the window is not $size"
    # Rounding aside, every pixel: a rectangle left out of a copy shows an older frame there.
    off=$(compare -metric AE -fuzz 1% "$work/$label.png" "$work/x-$label.png" null: 2>&1 || true)
    awk -v n="$off" 'BEGIN { exit !(n + 0 <= 16) }' || fail "$label: $off pixels of the window differ from the frame"
    echo "$label: the window shows the frame ($size, $off pixels off)"
done
grep "SdlWindow:" "$work/game.log" || true
