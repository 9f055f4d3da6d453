#!/usr/bin/env bash
# Frames of the real window on this machine's GL (software GL under Xvfb): runs
# window-frames.script at 1920x1080 and 2400x1080 as fast as frames can be made, again with
# LP_NUM_THREADS=2 (a stand-in for a two-core device), with that on the real clock (a frame at
# most every 1/60 s, as a player sees it), and once on the real clock with every core; then the
# start-up with two GL threads on the real clock (startup.script, and the plain game until its
# title is idle). Prints one tab-separated row per figure: name, value, unit.
#   bench/render/window-frames.sh GAME [SECTION...]
# WINDOW_SCRIPT=FILE plays another script with the same marks (a shorter one for quick runs).
# Processor time is the whole process's, over all threads, from the script's marks; the X
# server's own processor time over the same sections is printed beside it (what presenting a
# frame costs the machine beyond the game).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$1
shift
sections=${*:-"splash fade-to-gallery fade-into-game game-start hint-hand drag-one drag-two celebration"}
work=$(mktemp -d)
. "$here/../../scripts/virtual-display.sh"
cleanup() {
    virtual_display_stop
    rm -rf "$work"
}
trap cleanup EXIT

# A virtual display large enough that either screen is shown pixel for pixel.
virtual_display 2800x1400 "$work" || true
if [ -z "${DISPLAY:-}" ]; then
    echo "window-frames: no display and no Xvfb" >&2
    exit 0
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The X server's processor time (seconds, all threads) with the wall-clock time, a line every
# 20 ms into $1 until the file $1.stop appears: shell builtins only, so the sampler itself adds
# next to nothing to the machine's load.
sample_server() {
    local hz line fields fd
    hz=$(getconf CLK_TCK)
    exec {fd}<> <(:)
    while [ ! -e "$1.stop" ] && read -r line <"/proc/$xserver/stat" 2>/dev/null; do
        # The command name in parentheses has no spaces ("Xvfb"), so fields split plainly.
        read -ra fields <<<"$line"
        echo "$EPOCHREALTIME $(( fields[13] + fields[14] )) $hz"
        read -t 0.02 -u "$fd" || true
    done >"$1"
    exec {fd}<&-
}

# One run: the game's output in $1 and the X server's samples in $1.server.
run() {
    local out=$1
    shift
    rm -f "$out.server.stop"
    : >"$out.server"
    if [ -n "$xserver" ]; then
        sample_server "$out.server" &
        local sampler=$!
    fi
    local status=0
    "$game" --script "${WINDOW_SCRIPT:-$here/window-frames.script}" --seed 1 --no-vsync "$@" >"$out" 2>"$out.log" || status=$?
    if [ -n "$xserver" ]; then
        : >"$out.server.stop"
        wait "$sampler" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ]; then
        echo "window-frames: the run with $* failed:" >&2
        tail -20 "$out.log" >&2
        return 1
    fi
}

# section, then: frames a second, milliseconds of processor time a frame, processor percent,
# and the X server's processor percent and milliseconds a frame over the section ("-" without
# samples).
figures() {
    awk -v sections="$sections" '
        # The server'"'"'s processor time at a wall-clock time, between the samples around it.
        function server(t,    i) {
            if (ns == 0 || t < st[1] || t > st[ns]) return -1
            for (i = 2; i <= ns && st[i] < t; i++) {}
            if (st[i] == st[i - 1]) return sc[i]
            return sc[i - 1] + (sc[i] - sc[i - 1]) * (t - st[i - 1]) / (st[i] - st[i - 1])
        }
        FILENAME ~ /[.]server$/ { ns++; st[ns] = $1; sc[ns] = $2 / $3; next }
        $1 == "mark" {
            for (i = 3; i <= NF; i++) { split($i, kv, "="); v[$2, kv[1]] = kv[2] }
        }
        END {
            n = split(sections, names, " ")
            for (s = 1; s <= n; s++) {
                a = names[s] "-start"; b = names[s] "-end"
                wall = v[b, "wall"] - v[a, "wall"]; cpu = v[b, "cpu"] - v[a, "cpu"]
                frames = v[b, "frame"] - v[a, "frame"]; shown = v[b, "presented"] - v[a, "presented"]
                if (wall <= 0 || frames <= 0) continue
                x0 = server(v[a, "wall"]); x1 = server(v[b, "wall"])
                xs = (x0 < 0 || x1 < 0) ? "- -" : sprintf("%.0f %.2f", (x1 - x0) / wall * 100, (x1 - x0) / frames * 1000)
                printf "%s %.1f %.2f %.0f %s\n", names[s], shown / wall, cpu / frames * 1000, cpu / wall * 100, xs
            }
        }' "$1.server" "$1"
}

measure() {
    local label=$1
    shift
    local out="$work/run.txt"
    run "$out" "$@" || return 0
    figures "$out" | while read -r section fps ms percent server serverMs; do
        printf 'window %s %s: frames shown a second\t%s\tfps\n' "$label" "$section" "$fps"
        printf 'window %s %s: CPU a frame (all threads)\t%s\tms\n' "$label" "$section" "$ms"
        [ "$server" = - ] || printf 'window %s %s: X server CPU a frame\t%s\tms\n' "$label" "$section" "$serverMs"
    done
}

# WINDOW_RUNS picks the runs (default all): fast (as fast as frames can be made), lp2 (the same
# with LP_NUM_THREADS=2), lp2-real (LP_NUM_THREADS=2 on the real clock: a two-core device as its
# player sees it), real (the peer-comparable figures below), startup (the start-up figures at
# the end).
runs=" ${WINDOW_RUNS:-fast lp2 lp2-real real startup} "
wanted() { [[ $runs == *" $1 "* ]]; }
for screen in 1920x1080 2400x1080; do
    wanted fast && measure "$screen" --screen "$screen"
    wanted lp2 && LP_NUM_THREADS=2 measure "$screen LP_NUM_THREADS=2" --screen "$screen"
    wanted lp2-real && LP_NUM_THREADS=2 measure "$screen LP_NUM_THREADS=2 real clock" --screen "$screen" --real-time
done

# On the real clock, the figures a desktop peer is compared by: repaints a second and the
# process's processor use while the piece is dragged and while the hint hand plays.
out="$work/real.txt"
if wanted real && run "$out" --screen 1920x1080 --real-time; then
    figures "$out" | while read -r section fps ms percent server serverMs; do
        case $section in drag-one | hint-hand) ;; *) continue ;; esac
        printf 'window 1920x1080 real clock %s: repaints a second\t%s\tfps\n' "$section" "$fps"
        printf 'window 1920x1080 real clock %s: CPU\t%s\t%% of a core\n' "$section" "$percent"
        [ "$server" = - ] || printf 'window 1920x1080 real clock %s: X server CPU\t%s\t%% of a core\n' "$section" "$server"
    done
fi

# Start-up as a player meets it, with two GL threads: seconds from the program's start to its first
# frame and the processor time of the frame that builds the main scene (startup.script on the real
# clock); then the plain game (no script, so nothing waits for the background work): seconds to a
# mapped window, to the title taking a tap, and from the splash's end to that (the game's info
# lines saying so, stamped as they arrive),
# and the processor time (all threads) and seconds until the title is idle, the first moment,
# once the title takes taps, from which the process uses under 4 % of a core for 4 s.
out="$work/startup.txt"
start=$(date +%s.%N)
if wanted startup && LP_NUM_THREADS=2 "$game" --script "$here/startup.script" --seed 1 --screen 1920x1080 --real-time >"$out" 2>"$out.log"; then
    mark() { awk -v label="$1" -v key="$2" '$1 == "mark" && $2 == label {
        for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' "$out"; }
    since() { awk -v a="$start" -v b="$(mark "$1" wall)" 'BEGIN { printf "%.2f", b - a }'; }
    printf 'window start-up LP_NUM_THREADS=2: seconds to the first frame\t%s\ts\n' "$(since first-frame)"
    printf 'window start-up LP_NUM_THREADS=2: CPU of the frame that builds the main scene (all threads)\t%s\tms\n' \
        "$(awk -v a="$(mark main-scene-build-start cpu)" -v b="$(mark main-scene-build-end cpu)" 'BEGIN { printf "%.0f", (b - a) * 1000 }')"
elif wanted startup; then
    echo "window-frames: the start-up run failed:" >&2
    tail -20 "$out.log" >&2
fi

if wanted startup; then
    samples="$work/idle-samples"
    start=$(date +%s.%N)
    # Each line of the log with the wall-clock time it arrived (a shell builtin, no process a line).
    stamp() { while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done; }
    LP_NUM_THREADS=2 LURVANETTO_LOG=info "$game" --screen 1920x1080 --prefs-dir "$work/prefs" \
        >"$work/plain.out" 2> >(stamp >"$work/plain.log") &
    plain=$!
    mapped=
    hz=$(getconf CLK_TCK)
    : >"$samples"
    end=$(awk -v a="$start" 'BEGIN { printf "%.3f", a + 14 }')
    while kill -0 "$plain" 2>/dev/null; do
        now=$(date +%s.%N)
        awk -v a="$now" -v b="$end" 'BEGIN { exit !(a > b) }' && break
        if [ -z "$mapped" ] && xwininfo -name Lurvanetto 2>/dev/null | grep -q IsViewable; then
            mapped=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
        fi
        awk -v now="$now" -v a="$start" -v hz="$hz" '{ printf "%.3f %.3f\n", now - a, ($14 + $15) / hz }' "/proc/$plain/stat" >>"$samples" 2>/dev/null || true
        sleep 0.05
    done
    kill "$plain" 2>/dev/null || true
    wait "$plain" 2>/dev/null || true
    [ -n "$mapped" ] && printf 'window start-up LP_NUM_THREADS=2: seconds to a mapped window (no script)\t%s\ts\n' "$mapped"
    taps=$(awk -v a="$start" '/the title takes taps/ { printf "%.2f", $1 - a; exit }' "$work/plain.log")
    over=$(awk -v a="$start" '/the splash is over/ { printf "%.2f", $1 - a; exit }' "$work/plain.log")
    if [ -n "$taps" ] && [ -n "$over" ]; then
        printf 'window start-up LP_NUM_THREADS=2: seconds to an interactive title (real clock, no script)\t%s\ts\n' "$taps"
        printf 'window start-up LP_NUM_THREADS=2: seconds from the end of the splash to an interactive title\t%s\ts\n' \
            "$(awk -v a="$over" -v b="$taps" 'BEGIN { printf "%.2f", b - a }')"
    else
        echo "window-frames: the plain game never said its title takes taps" >&2
    fi
    # The idle title comes once the title takes taps: a still splash logo is no idle title.
    awk -v from="${taps:-0}" '{ t[NR] = $1; c[NR] = $2 }
        END {
            for (i = 1; i <= NR; i++) {
                if (t[i] < from) continue
                for (j = i; j <= NR && t[j] < t[i] + 4; j++) {}
                if (j > NR) break
                if (c[j] - c[i] < 0.04 * (t[j] - t[i])) {
                    printf "window start-up LP_NUM_THREADS=2: CPU to an idle title (all threads, no script)\t%.2f\ts\n", c[i]
                    printf "window start-up LP_NUM_THREADS=2: seconds to an idle title (no script)\t%.2f\ts\n", t[i]
                    exit
                }
            }
            print "window-frames: the title did not become idle within 10 s" > "/dev/stderr"
        }' "$samples"
fi
