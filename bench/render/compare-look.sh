#!/usr/bin/env bash
# Takes the screenshots of look.script with two builds of the game and compares them pixel by
# pixel: for each state, how many pixels differ and by how much at most (0 to 255 a channel).
#   bench/render/compare-look.sh BEFORE_GAME AFTER_GAME [--screen WxH]
# Needs ImageMagick's compare and Xvfb (or a DISPLAY).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
before=$1
after=$2
shift 2
screen=${1:-1920x1080}
[ "$screen" = --screen ] && screen=$2
work=$(mktemp -d)
. "$here/../../scripts/virtual-display.sh"
cleanup() {
    virtual_display_stop
    rm -rf "$work"
}
trap cleanup EXIT
virtual_display 2800x1400 "$work" || true
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for side in before after; do
    game=$before
    [ "$side" = after ] && game=$after
    mkdir -p "$work/$side"
    (cd "$work/$side" && "$game" --script "$here/look.script" --seed 1 --no-vsync --screen "$screen" >/dev/null 2>run.log) \
        || { echo "compare-look: the $side run failed" >&2; tail "$work/$side/run.log" >&2; exit 1; }
done
printf '%-28s %12s %10s\n' state "pixels off" "most off"
for shot in "$work"/before/look-*.png; do
    name=$(basename "$shot" .png)
    other="$work/after/$name.png"
    differing=$(compare -metric AE "$shot" "$other" null: 2>&1 || true)
    peak=$(compare -metric PAE "$shot" "$other" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
    printf '%-28s %12s %10s\n' "${name#look-}" "$differing" "$(awk -v p="$peak" 'BEGIN { printf "%.0f", p * 255 }')"
    if [ -n "${LOOK_KEEP:-}" ]; then mkdir -p "$LOOK_KEEP" && cp "$shot" "$LOOK_KEEP/$name-before.png" && cp "$other" "$LOOK_KEEP/$name-after.png"; fi
done
