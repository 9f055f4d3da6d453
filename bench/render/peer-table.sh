#!/usr/bin/env bash
# The figures a desktop jigsaw peer is compared by, as table rows: repaints a second and the
# process's processor use (all threads, % of one core) while one finger drags a piece, and the
# processor use while the hint hand plays (the X server's own beside each, what showing the
# frames costs the machine), in the real window at 1920x1080 on the real clock
# (window-frames.sh's "real" run), the median of RUNS runs (default 3), with the load average.
#   bench/render/peer-table.sh GAME
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$1
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq "$runs"); do
    WINDOW_RUNS=real "$here/window-frames.sh" "$game" drag-one hint-hand >>"$work/rows"
done
median() {
    grep -F "$1" "$work/rows" | cut -f2 | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}
load=$(uptime | sed 's/.*load average: //')
echo "| figure | ours |"
echo "|---|---|"
echo "| repaints per second while a piece is dragged | $(median 'drag-one: repaints a second') |"
echo "| CPU while dragging | $(median 'drag-one: CPU') % |"
echo "| CPU while the hint hand plays | $(median 'hint-hand: CPU') % |"
echo "| the X server's CPU while dragging | $(median 'drag-one: X server CPU') % |"
echo "| the X server's CPU while the hint hand plays | $(median 'hint-hand: X server CPU') % |"
echo "(1920x1080, real clock, median of $runs runs; load average $load)"
