#!/usr/bin/env bash
# The desktop app in a real X window (Xvfb): it starts, keeps running, plays the title music into
# SDL's disk audio capture, shows the game's icon on its window (_NET_WM_ICON, what task bars
# and window switchers draw), and ends cleanly when asked to (SIGTERM, as a desktop session does).
#   window-under-xvfb.sh path/to/lurvanetto
set -euo pipefail
exe=$1
work=$(mktemp -d)
cleanup() {
    [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
    [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/game.log" ] && cat "$work/game.log" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xserver=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"

DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" \
    "$exe" --verbose --prefs-dir "$work/prefs" --screen 1280x800 --dpi 160 >"$work/game.log" 2>&1 &
game=$!
mix_peak() { sox -t raw -r 48000 -e floating-point -b 32 -c 2 "$work/mix.raw" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'; }
# The title music starts after the splash; a loaded or sanitizer build reaches it later, so the
# capture is checked every second for up to a minute rather than after a fixed time.
sleep 4
for _ in $(seq 60); do
    kill -0 "$game" 2>/dev/null || break
    [ -s "$work/mix.raw" ] && awk -v p="$(mix_peak)" 'BEGIN { exit !(p > 0.05) }' && break
    sleep 1
done
kill -0 "$game" 2>/dev/null || fail "the game ended on its own"
if command -v xprop >/dev/null; then
    DISPLAY=":$(cat "$work/display")" xprop -name Lurvanetto _NET_WM_ICON >"$work/icon.txt" 2>&1 || true
    grep -q "Icon (128 x 128)" "$work/icon.txt" || fail "the window has no 128x128 icon: $(head -c 200 "$work/icon.txt")"
    icon="128x128 window icon"
else
    icon="no xprop to check the window icon"
fi
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || fail "the game exited with status $status after SIGTERM"
grep -q "SdlAudioDevice: playing through disk" "$work/game.log" || fail "no sound device was opened"
grep -q "^\[error\]" "$work/game.log" && echo "note: the game logged errors:" && grep "^\[error\]" "$work/game.log"
peak=$(mix_peak)
awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.05) }' || fail "the recorded mix is silent (peak ${peak:-none})"
echo "window ran, music peak $peak, $icon, clean exit"
