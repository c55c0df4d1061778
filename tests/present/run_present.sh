#!/usr/bin/env bash
# Runs the real tvstatic on a private Xvfb with present_probe loaded, and checks how it
# presents: by which path, and that its black bars survive being uncovered. The rate and the
# CPU it takes are printed for a person to read; no test asserts a time.
#
#   run_present.sh CASE TVSTATIC PROBE FRAME_CHECK MAKE_WINDOW OUTDIR
#
# CASE is one of:
#   surface-WxHxD   software OpenGL (Mesa on Xvfb): every present goes to the window surface
#   renderer        the OpenGL driver made to read as hardware: presents go through SDL's
#                   renderer, with the 4x picture intact
#   exposed         1024x768: a window laid over the left bar and taken away again; the bar
#                   is black afterwards
#   screensaver     a 1280x960 screen saver window (XSCREENSAVER_WINDOW): window surface
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

read_arguments CASE TVSTATIC PROBE FRAME_CHECK MAKE_WINDOW OUTDIR -- "$@"
mkdir -p "$OUTDIR"
# Far above the 1-13 % this path takes on these screens, far below the 40-90 % of software GL.
SECONDS_MEASURED=3

COUNTS=$OUTDIR/$CASE.counts
begin_test_run "present $CASE" "$OUTDIR" "$CASE"

# The program with the probe loaded and any extra environment (NAME=VALUE ...) in the arguments.
start_probed_program() {
    rm -f "$COUNTS"
    start_program TVSTATIC_PROBE_COUNTS="$COUNTS" LD_PRELOAD="$PROBE" "$@"
}

# The two counts: renderer presents, window surface updates.
read_counts() {
    [[ -s $COUNTS ]] || fail "the probe counted nothing (not loaded?)"
    od -An -tu8 -w16 "$COUNTS" | awk '{print $1, $2}'
}

cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat"
}

# Checks the path taken over SECONDS_MEASURED and prints the rate and CPU_PERCENT.
measure() {
    local want=$1 renderer0 surface0 renderer1 surface1 ticks0 ticks1 start end
    read -r renderer0 surface0 < <(read_counts)
    ticks0=$(cpu_ticks)
    start=$(date +%s%N)
    sleep "$SECONDS_MEASURED"
    read -r renderer1 surface1 < <(read_counts)
    ticks1=$(cpu_ticks)
    end=$(date +%s%N)
    local presents
    if [[ $want == surface ]]; then
        [[ $renderer1 -eq 0 ]] || fail "$renderer1 presents went through the renderer"
        presents=$((surface1 - surface0))
    else
        [[ $surface1 -eq 0 ]] || fail "$surface1 presents went to the window surface"
        presents=$((renderer1 - renderer0))
    fi
    ((presents > 0)) || fail "no frame was presented through the $want path"
    local elapsedMs=$(((end - start) / 1000000))
    local rate=$((presents * 1000 / elapsedMs))
    CPU_PERCENT=$(((ticks1 - ticks0) * 100000 / $(getconf CLK_TCK) / elapsedMs))
    echo "present $CASE: $rate presents/s, $CPU_PERCENT % of one core"
}

case $CASE in
surface-*)
    start_xvfb "${CASE#surface-}"
    start_probed_program
    wait_for_program_window >/dev/null
    measure surface
    xdotool key Escape
    expect_program_exit 0
    ;;
renderer)
    start_xvfb 1280x960x24
    start_probed_program TVSTATIC_PROBE_GL_NAME="Probe GPU"
    wait_for_program_window >/dev/null
    measure renderer
    screenshot renderer-label
    "$FRAME_CHECK" "$OUTDIR/renderer-label.xwd" label --scale 4 || fail "frame check failed"
    xdotool key Escape
    expect_program_exit 0
    ;;
exposed)
    # 1024 x 768 is 3x with bars of 32 pixels at the sides; a white window covers the left one.
    start_xvfb 1024x768x24
    start_probed_program
    wait_for_program_window >/dev/null
    make_window 32 768 0 0
    sleep 0.3
    stop_helper
    sleep 0.3
    screenshot exposed-label
    "$FRAME_CHECK" "$OUTDIR/exposed-label.xwd" label --scale 3 || fail "frame check failed"
    xdotool key Escape
    expect_program_exit 0
    ;;
screensaver)
    start_xvfb 1280x960x24
    make_window 1280 960
    start_probed_program XSCREENSAVER_WINDOW="$WINDOW_ID"
    sleep 1
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "tvstatic ended early"
    measure surface
    kill -TERM "$PROGRAM_PID"
    # In a framework's window SIGTERM keeps its default action, as for every display mode.
    expect_program_exit 143
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "present $CASE: ok"
