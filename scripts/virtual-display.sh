# A virtual X display for the window runs, sourced by the scripts that need one:
#   . scripts/virtual-display.sh
#   virtual_display WxH WORK_DIR [--wm]
# Starts Xvfb with one screen of that size on a free display number, exports DISPLAY and sets
# `xserver` (and `window_manager` with --wm) to the process ids the caller's cleanup kills.
# With --wm a small window manager runs on it too, so that full screen and resizes are answered
# as on a desktop (Xvfb alone leaves a window the size it was made). Returns 1 when there is no
# Xvfb or it did not start (DISPLAY is then left as it was).
xserver=
window_manager=
virtual_display() {
    local size=$1 work=$2 wm=${3:-}
    command -v Xvfb >/dev/null || return 1
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xserver=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(cat "$work/display")"
    if [ "$wm" = --wm ]; then
        local manager
        for manager in openbox matchbox-window-manager twm; do
            command -v "$manager" >/dev/null || continue
            "$manager" >"$work/wm.log" 2>&1 &
            window_manager=$!
            sleep 0.5
            break
        done
    fi
    return 0
}

# Kills what virtual_display started.
virtual_display_stop() {
    [ -n "$window_manager" ] && kill "$window_manager" 2>/dev/null || true
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
    window_manager=
    xserver=
}
