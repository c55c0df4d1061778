#!/usr/bin/env bash
# Checks that tvstatic ends cleanly however it is stopped, and fails cleanly without a display.
#
#   run_robust.sh CASE TVSTATIC OUTDIR
#
# CASE is one of:
#   sigint, sigterm   the signal to a running tvstatic on a private Xvfb: exit code 0 (the
#                     test's timeout catches a hang), nothing on stderr, no process of its
#                     group left behind
#   no-display        neither DISPLAY nor WAYLAND_DISPLAY is set
#   unused-display    DISPLAY names a display number no server listens on
#   bad-driver        SDL_VIDEODRIVER names no driver, with a working display at hand
#   dead-wayland      WAYLAND_DISPLAY names a socket no compositor listens on, DISPLAY unset
#   dead-both         that, and DISPLAY names a display number no server listens on
# Those must print exactly one line, "tvstatic: cannot open a display: ...", on stderr, that
# names the cause, nothing on stdout, and exit with code 1.
#   wayland-fallback  the dead Wayland display beside a private Xvfb: it runs on the Xvfb,
#                     with exactly one line on stderr that says why, and SIGTERM ends it with 0
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

read_arguments CASE TVSTATIC OUTDIR -- "$@"
mkdir -p "$OUTDIR"
# Job control: a background job then keeps SIGINT at its default and gets a process group of
# its own. Without it bash starts background jobs with SIGINT ignored, and SDL keeps that.
set -m

begin_test_run "robust $CASE" "$OUTDIR" "$CASE"

display_answers() {
    xdpyinfo -display ":$1" >/dev/null 2>&1
}

# A display number with no lock file, no socket and no server answering.
unused_display() {
    local n
    for n in $(seq 300 399); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        display_answers "$n" && continue
        echo "$n"
        return
    done
    fail "no unused display number"
}

# A private runtime folder whose socket wayland-dead has no compositor behind it: connecting
# to it is refused, as to one left behind by a compositor that died.
dead_wayland_socket() {
    RUNTIME_DIR=$(mktemp -d)
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
        "$RUNTIME_DIR/wayland-dead" || fail "cannot make a socket"
}

group_members() {
    pgrep -g "$PROGRAM_PID" 2>/dev/null || true
}

stop_with_signal() {
    local signal=$1 mask=$2 rc=0 started ended
    "$TVSTATIC" >"$OUTDIR/$CASE.stdout" 2>"$OUTDIR/$CASE.stderr" &
    PROGRAM_PID=$!
    # Once its window is mapped SDL has set up its signal handling.
    wait_for_program_window >/dev/null
    # A second of frames first, and F3 so that the frame in flight does the most work.
    xdotool key F3
    sleep 1
    local ignored
    ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$PROGRAM_PID/status")
    (((0x$ignored & mask) == 0)) || fail "tvstatic was started with SIG$signal ignored"
    started=$(date +%s%N)
    kill "-$signal" "$PROGRAM_PID"
    wait "$PROGRAM_PID" || rc=$?
    ended=$(date +%s%N)
    local members
    members=$(group_members)
    PROGRAM_PID=""
    [[ $rc -eq 0 ]] || fail "exit code $rc after SIG$signal, expected 0 (128 + signal: not handled)"
    echo "robust $CASE: ended $(((ended - started) / 1000000)) ms after SIG$signal"
    [[ -z $members ]] || fail "processes of its group left behind: $members"
    [[ ! -s $OUTDIR/$CASE.stderr ]] || fail "wrote to stderr"
    [[ ! -s $OUTDIR/$CASE.stdout ]] || fail "wrote to stdout"
}

# The exit code, and the one line on stderr with the cause in it (a fixed string).
expect_no_display_line() {
    local rc=$1 cause=$2
    [[ $rc -eq 1 ]] || fail "exit code $rc, expected 1"
    [[ $(wc -l <"$OUTDIR/$CASE.stderr") -eq 1 ]] ||
        fail "stderr is not one line: $(cat "$OUTDIR/$CASE.stderr")"
    grep -q '^tvstatic: cannot open a display: .' "$OUTDIR/$CASE.stderr" ||
        fail "unexpected stderr: $(cat "$OUTDIR/$CASE.stderr")"
    grep -qF -- "$cause" "$OUTDIR/$CASE.stderr" || fail "stderr does not say '$cause'"
    if [[ $CASE != no-display ]] && grep -qF 'is DISPLAY set?' "$OUTDIR/$CASE.stderr"; then
        fail "asks whether DISPLAY is set, which is not the cause"
    fi
    [[ ! -s $OUTDIR/$CASE.stdout ]] || fail "wrote to stdout"
}

case $CASE in
sigint)
    start_xvfb 320x240x16
    stop_with_signal INT 0x2
    ;;
sigterm)
    start_xvfb 320x240x16
    stop_with_signal TERM 0x4000
    ;;
no-display)
    rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$TVSTATIC" \
        >"$OUTDIR/$CASE.stdout" 2>"$OUTDIR/$CASE.stderr" || rc=$?
    expect_no_display_line "$rc" 'is DISPLAY set?'
    ;;
unused-display)
    rc=0
    n=$(unused_display)
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n" timeout 10 "$TVSTATIC" \
        >"$OUTDIR/$CASE.stdout" 2>"$OUTDIR/$CASE.stderr" || rc=$?
    expect_no_display_line "$rc" "DISPLAY=:$n does not answer"
    ;;
dead-wayland)
    rc=0
    dead_wayland_socket
    env -u DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$RUNTIME_DIR" WAYLAND_DISPLAY=wayland-dead \
        timeout 10 "$TVSTATIC" >"$OUTDIR/$CASE.stdout" 2>"$OUTDIR/$CASE.stderr" || rc=$?
    rm -rf "$RUNTIME_DIR"
    expect_no_display_line "$rc" \
        'the Wayland display WAYLAND_DISPLAY=wayland-dead does not answer, and DISPLAY is not set'
    ;;
dead-both)
    rc=0
    dead_wayland_socket
    n=$(unused_display)
    env -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$RUNTIME_DIR" WAYLAND_DISPLAY=wayland-dead \
        DISPLAY=":$n" timeout 10 "$TVSTATIC" >"$OUTDIR/$CASE.stdout" \
        2>"$OUTDIR/$CASE.stderr" || rc=$?
    rm -rf "$RUNTIME_DIR"
    expect_no_display_line "$rc" "WAYLAND_DISPLAY=wayland-dead does not answer, and the X display \
DISPLAY=:$n does not answer"
    ;;
wayland-fallback)
    start_xvfb 320x240x16
    dead_wayland_socket
    XDG_RUNTIME_DIR="$RUNTIME_DIR" WAYLAND_DISPLAY=wayland-dead "$TVSTATIC" \
        >"$OUTDIR/$CASE.stdout" 2>"$OUTDIR/$CASE.stderr" &
    PROGRAM_PID=$!
    wait_for_program_window >/dev/null
    kill -TERM "$PROGRAM_PID"
    expect_program_exit 0
    rm -rf "$RUNTIME_DIR"
    line="tvstatic: the Wayland display WAYLAND_DISPLAY=wayland-dead does not answer"
    line+="; running on X11 (DISPLAY=$DISPLAY) instead"
    [[ $(<"$OUTDIR/$CASE.stderr") == "$line" ]] ||
        fail "stderr is not the one line of the fallback: $(cat "$OUTDIR/$CASE.stderr")"
    [[ ! -s $OUTDIR/$CASE.stdout ]] || fail "wrote to stdout"
    ;;
bad-driver)
    start_xvfb 320x240x16
    rc=0
    SDL_VIDEODRIVER=nonexistent timeout 10 "$TVSTATIC" >"$OUTDIR/$CASE.stdout" \
        2>"$OUTDIR/$CASE.stderr" || rc=$?
    expect_no_display_line "$rc" 'SDL_VIDEODRIVER=nonexistent names no video driver'
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "robust $CASE: ok"
