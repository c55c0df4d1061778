#!/usr/bin/env bash
# Runs the real tvstatic on a private Xvfb and checks one behaviour of it end to end.
#
#   run_e2e.sh CASE TVSTATIC CLOSE_WINDOW FRAME_CHECK OUTDIR
#
# CASE is one of: fullscreen (1280x960x24: window, 4x picture, label, F1 help, Escape),
# letterbox (1024x768x24: 3x with black bars), raw16 (320x240x16: the frame's own words),
# close (WM_DELETE_WINDOW), sigterm, no-display.
# Screenshots (xwd and PNG) are left in OUTDIR for a person to look at.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

read_arguments CASE TVSTATIC CLOSE_WINDOW FRAME_CHECK OUTDIR -- "$@"
mkdir -p "$OUTDIR"

begin_test_run "e2e $CASE" "$OUTDIR" "$CASE"

check_frame() {
    "$FRAME_CHECK" "$@" || fail "frame check failed: $*"
}

case $CASE in
fullscreen)
    start_xvfb 1280x960x24
    start_program
    id=$(wait_for_program_window)
    geometry=$(xwininfo -id "$id")
    grep -q 'Absolute upper-left X:  0$' <<<"$geometry" || fail "window not at x 0"
    grep -q 'Absolute upper-left Y:  0$' <<<"$geometry" || fail "window not at y 0"
    grep -q 'Width: 1280$' <<<"$geometry" || fail "window not 1280 wide: $geometry"
    grep -q 'Height: 960$' <<<"$geometry" || fail "window not 960 high: $geometry"
    xprop -id "$id" WM_CLASS | grep -q '"tvstatic"' || fail "WM_CLASS is not tvstatic"
    screenshot fullscreen-label
    check_frame "$OUTDIR/fullscreen-label.xwd" label --scale 4 --exact-widening
    sleep 0.1
    screenshot fullscreen-label-later
    cmp -s "$OUTDIR/fullscreen-label.xwd" "$OUTDIR/fullscreen-label-later.xwd" &&
        fail "the static does not move"
    xdotool key F1
    sleep 0.3
    screenshot fullscreen-help
    check_frame "$OUTDIR/fullscreen-help.xwd" help --scale 4 --exact-widening
    xdotool key Escape
    expect_program_exit 0
    ;;
letterbox)
    # 1024 x 768 takes 3x (960 x 720) with black bars of 32 and 24 pixels around it.
    start_xvfb 1024x768x24
    start_program
    wait_for_program_window >/dev/null
    screenshot letterbox-label
    check_frame "$OUTDIR/letterbox-label.xwd" label --scale 3 --exact-widening
    xdotool key Escape
    expect_program_exit 0
    ;;
raw16)
    start_xvfb 320x240x16
    start_program
    wait_for_program_window >/dev/null
    screenshot raw16-label
    check_frame "$OUTDIR/raw16-label.xwd" label --scale 1 --raw16
    xdotool key Escape
    expect_program_exit 0
    ;;
close)
    start_xvfb 320x240x16
    start_program
    id=$(wait_for_program_window)
    "$CLOSE_WINDOW" "$id" || fail "could not send WM_DELETE_WINDOW"
    expect_program_exit 0
    ;;
sigterm)
    start_xvfb 320x240x16
    start_program
    wait_for_program_window >/dev/null
    kill -TERM "$PROGRAM_PID"
    expect_program_exit 0
    ;;
no-display)
    rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$TVSTATIC" >"$OUTDIR/$CASE.stdout" \
        2>"$OUTDIR/$CASE.stderr" || rc=$?
    expect_cannot_open_display "$rc"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "e2e $CASE: ok"
