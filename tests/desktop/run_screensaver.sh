#!/usr/bin/env bash
# Runs the real tvstatic as a screen saver display mode on a private Xvfb: a stand-in for the
# framework makes and maps a window, tvstatic gets its id in XSCREENSAVER_WINDOW, and the
# window's own picture, the windows on the screen and the exit code are checked.
#
#   run_screensaver.sh CASE TVSTATIC MAKE_WINDOW FRAME_CHECK OUTDIR
#
# CASE: WxH:SCALE (draw into a WxH window, picture at that whole-number scale), preview
# (a 160x120 window, picture scaled down), resize (the window resized under it and back),
# host-gone (the window destroyed under it), term-then-destroy (SIGTERM, then the window
# destroyed at once, as the framework unblanks), bad-id (values that are no window id, an id
# of no window, a pixmap's id).
#
# In a framework's window SIGTERM keeps its default action: the program ends by the signal
# (status 143), as every display mode does.
# Screenshots (xwd and PNG) are left in OUTDIR for a person to look at.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

read_arguments CASE TVSTATIC MAKE_WINDOW FRAME_CHECK OUTDIR -- "$@"
mkdir -p "$OUTDIR"
NAME=screensaver-${CASE//[:x]/-}

begin_test_run "screensaver $CASE" "$OUTDIR" "$NAME"

# Sends a command to the helper and waits for its "ok".
window_command() {
    local answer
    echo "$*" >&"${WINDOW_HELPER[1]}"
    read -r -t 10 answer <&"${WINDOW_HELPER[0]}" || fail "make_window did not answer '$*'"
    [[ $answer == ok ]] || fail "make_window answered '$answer' to '$*'"
}

# Waits up to 3 s for the window's picture to pass the frame check at SCALE.
wait_for_fit() {
    local scale=$1 tries=0
    until shot "$NAME" && "$FRAME_CHECK" "$OUTDIR/$NAME.xwd" label --scale "$scale" \
        >"$OUTDIR/$NAME.check" 2>&1; do
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "tvstatic ended after the resize"
        ((++tries > 30)) && fail "picture not re-fitted at scale $scale: $(cat "$OUTDIR/$NAME.check")"
        sleep 0.1
    done
}

# Windows that are mapped on the screen: "id" per line, the root's whole tree.
mapped_windows() {
    local id
    for id in $(xwininfo -root -tree | awk '$1 ~ /^0x/ {print $1}' | sort -u); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
    done
    return 0
}

# As the framework starts a display mode: its window in the environment, --root appended.
start_in_window() {
    start_program XSCREENSAVER_WINDOW="$1" -- --root
}

shot() {
    xwd -id "$WINDOW_ID" -silent >"$OUTDIR/$1.xwd" || fail "xwd of the window failed"
    convert "xwd:$OUTDIR/$1.xwd" "$OUTDIR/$1.png" 2>/dev/null || true
}

# Waits until something other than the helper's white background is in the window.
wait_for_picture() {
    local tries=0
    while :; do
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "tvstatic ended before drawing"
        shot "$NAME"
        [[ $(convert "xwd:$OUTDIR/$NAME.xwd" -format '%[fx:minima]' info:) != 1 ]] && break
        ((++tries > 100)) && fail "nothing drawn in the window after 10 s"
        sleep 0.1
    done
    sleep 0.3 # a few frames more
}

run_in_window() {
    local width=$1 height=$2
    start_xvfb 800x600x24
    make_window "$width" "$height" 0 0
    local before
    before=$(mapped_windows)
    start_in_window "$WINDOW_ID"
    wait_for_picture
    shot "$NAME"
    local after
    after=$(mapped_windows)
    [[ $after == "$before" ]] ||
        fail "tvstatic mapped a window of its own: before [$before], after [$after]"
    xwininfo -id "$WINDOW_ID" | grep -q '"screensaver stand-in"' ||
        fail "the framework's window was renamed"
    xwininfo -id "$WINDOW_ID" | grep -q "Width: $width\$" || fail "the window was resized"
}

case $CASE in
*x*:*)
    size=${CASE%%:*}
    scale=${CASE##*:}
    run_in_window "${size%x*}" "${size#*x}"
    "$FRAME_CHECK" "$OUTDIR/$NAME.xwd" label --scale "$scale" --exact-widening ||
        fail "frame check failed"
    sleep 0.1
    shot "$NAME-later"
    cmp -s "$OUTDIR/$NAME.xwd" "$OUTDIR/$NAME-later.xwd" && fail "the static does not move"
    kill -TERM "$PROGRAM_PID"
    expect_program_exit 143
    [[ ! -s $OUTDIR/$NAME.stderr ]] || fail "wrote to stderr"
    ;;
resize)
    # The framework resizes its window when the screen's size changes; the picture follows.
    run_in_window 640 480
    wait_for_fit 2
    window_command resize 400 300
    wait_for_fit 1
    cp "$OUTDIR/$NAME.xwd" "$OUTDIR/$NAME-400x300.xwd"
    window_command resize 640 480
    wait_for_fit 2
    kill -TERM "$PROGRAM_PID"
    expect_program_exit 143
    [[ ! -s $OUTDIR/$NAME.stderr ]] || fail "wrote to stderr"
    ;;
drift)
    # A window as large as the screen is the full-screen saver: its picture drifts a pixel a
    # step every 3 s, within the orbit the frame check allows.
    run_in_window 800 600
    "$FRAME_CHECK" "$OUTDIR/$NAME.xwd" label --scale 2 --drift --exact-widening \
        >"$OUTDIR/$NAME.check" || fail "frame check failed: $(cat "$OUTDIR/$NAME.check")"
    sleep 7
    shot "$NAME-later"
    "$FRAME_CHECK" "$OUTDIR/$NAME-later.xwd" label --scale 2 --drift --exact-widening \
        >"$OUTDIR/$NAME-later.check" || fail "frame check failed: $(cat "$OUTDIR/$NAME-later.check")"
    first=$(sed -n 's/.*offset \(.*\))$/\1/p' "$OUTDIR/$NAME.check")
    later=$(sed -n 's/.*offset \(.*\))$/\1/p' "$OUTDIR/$NAME-later.check")
    [[ -n $later && $first != "$later" ]] || fail "no drift in 7 s: offset $first, then $later"
    echo "drift: offset $first, 7 s later $later"
    kill -TERM "$PROGRAM_PID"
    expect_program_exit 143
    ;;
still)
    # A window smaller than the screen is a settings dialog's preview: past two steps of the
    # drift its picture is still exactly centred.
    run_in_window 640 480
    sleep 7
    shot "$NAME-later"
    "$FRAME_CHECK" "$OUTDIR/$NAME-later.xwd" label --scale 2 || fail "the preview's picture moved"
    kill -TERM "$PROGRAM_PID"
    expect_program_exit 143
    ;;
host-gone)
    # The host destroys its window while the program draws: a quiet end with code 0.
    run_in_window 640 480
    window_command destroy
    expect_program_exit 0
    [[ ! -s $OUTDIR/$NAME.stderr ]] || fail "wrote to stderr"
    ;;
term-then-destroy)
    run_in_window 640 480
    kill -TERM "$PROGRAM_PID"
    window_command destroy
    expect_program_exit 143
    [[ ! -s $OUTDIR/$NAME.stderr ]] || fail "wrote to stderr"
    ;;
preview)
    # Smaller than one picture: scaled down to fit, still grey static with some green ink.
    run_in_window 160 120
    mean=$(convert "xwd:$OUTDIR/$NAME.xwd" -format '%[fx:mean]' info:)
    green=$(convert "xwd:$OUTDIR/$NAME.xwd" -fx '(g>0.6 && r<0.2 && b<0.2) ? 1 : 0' \
        -format '%[fx:mean]' info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.2 && m < 0.8) }' || fail "mean brightness $mean"
    awk -v g="$green" 'BEGIN { exit !(g > 0.002) }' || fail "no green label (share $green)"
    kill -TERM "$PROGRAM_PID"
    expect_program_exit 143
    ;;
bad-id)
    start_xvfb 800x600x24
    for value in junk 0x20000000 '42 ' -1; do
        rc=0
        XSCREENSAVER_WINDOW=$value timeout 10 "$TVSTATIC" >"$OUTDIR/$NAME.stdout" \
            2>"$OUTDIR/$NAME.stderr" || rc=$?
        [[ $rc -eq 1 ]] || fail "'$value': exit code $rc, expected 1"
        [[ $(wc -l <"$OUTDIR/$NAME.stderr") -eq 1 ]] ||
            fail "'$value': stderr is not one line"
        grep -q '^tvstatic: .*XSCREENSAVER_WINDOW is not a window id' "$OUTDIR/$NAME.stderr" ||
            fail "'$value': unexpected stderr"
        [[ ! -s $OUTDIR/$NAME.stdout ]] || fail "'$value': wrote to stdout"
    done
    # Well-formed ids of no window: one that nothing has, and a pixmap's.
    make_window --pixmap
    for value in 0x1fffff00 "$WINDOW_ID"; do
        rc=0
        XSCREENSAVER_WINDOW=$value timeout 10 "$TVSTATIC" --root >"$OUTDIR/$NAME.stdout" \
            2>"$OUTDIR/$NAME.stderr" || rc=$?
        [[ $rc -eq 1 ]] || fail "'$value': exit code $rc, expected 1"
        [[ $(wc -l <"$OUTDIR/$NAME.stderr") -eq 1 ]] ||
            fail "'$value': stderr is not one line"
        grep -q "^tvstatic: .*XSCREENSAVER_WINDOW names no window: $value " \
            "$OUTDIR/$NAME.stderr" || fail "'$value': unexpected stderr"
    done
    [[ -z $(mapped_windows) ]] || fail "a window was mapped"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "screensaver $CASE: ok"
