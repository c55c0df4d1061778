#!/usr/bin/env bash
# Runs tvstatic under the real xscreensaver daemon on a private Xvfb, as a user would have it:
# each cycle blanks the screen, checks the static in the daemon's window, changes the screen's
# size with RandR and checks that the same tvstatic follows it, then unblanks and times how
# long tvstatic takes to end. At the end the daemon's log must hold no X error and no abnormal
# exit of a display mode.
#
#   run_xscreensaver.sh TVSTATIC FRAME_CHECK OUTDIR [CYCLES]
#
# The daemon does not run display modes as root: as root it runs as the user nobody, with a
# fresh home of its own. Screenshots (xwd and PNG) and the daemon's log are left in OUTDIR.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

read_arguments TVSTATIC FRAME_CHECK OUTDIR [CYCLES] -- "$@"
CYCLES=${CYCLES:-10}
mkdir -p "$OUTDIR"
NAME=xscreensaver
LOG=$OUTDIR/$NAME.log
TEST_RUN_NAME=$NAME
DAEMON_LOG=$LOG

XVFB_PID=""
DAEMON_PID=""
DAEMON_HOME=""

cleanup() {
    stop_daemon
    stop_private_xvfb
    [[ -n $DAEMON_HOME ]] && rm -rf "$DAEMON_HOME"
    return 0
}
trap cleanup EXIT

command -v xscreensaver >/dev/null || fail "xscreensaver is not installed"

# Both sizes are 4:3 with room left over: 960x720 at (32, 24) and 640x480 at (80, 60).
SIZES=(1024x768 800x600)
SCALES=(3 2)
start_private_xvfb 1024x768x24 "$OUTDIR/$NAME.xvfb.log" -ac || fail "Xvfb did not come up"
# The 800x600 mode, for RandR to switch to and back.
add_screen_mode 800x600 || fail "cannot add the 800x600 mode"

# A home the daemon's user owns, with a settings file that runs tvstatic alone, and a copy of
# tvstatic it can reach whatever the build folder's permissions.
make_daemon_home
cp "$TVSTATIC" "$DAEMON_HOME/tvstatic"
start_xscreensaver "$LOG" "\"TV Static\"  $DAEMON_HOME/tvstatic --root"

tvstatic_pid() {
    pgrep -f "^$DAEMON_HOME/tvstatic" | head -n 1 || true
}

# Waits up to 5 s for the root window to pass the frame check at the given scale.
wait_for_picture() {
    local scale=$1 shot=$2 tries=0
    until xwd -root -silent >"$OUTDIR/$shot.xwd" &&
        "$FRAME_CHECK" "$OUTDIR/$shot.xwd" label --scale "$scale" --drift --exact-widening \
            >"$OUTDIR/$shot.check" 2>&1; do
        ((++tries > 50)) && fail "no whole picture at scale $scale: $(cat "$OUTDIR/$shot.check")"
        sleep 0.1
    done
    convert "xwd:$OUTDIR/$shot.xwd" "$OUTDIR/$shot.png" 2>/dev/null || true
}

set_screen_size() {
    xrandr --output screen --mode "$1" || fail "xrandr could not switch to $1"
}

for ((cycle = 1; cycle <= CYCLES; ++cycle)); do
    first=$(((cycle - 1) % 2))
    second=$((1 - first))
    xscreensaver-command -activate >/dev/null || fail "cycle $cycle: -activate refused"
    tries=0
    pid=""
    while [[ -z $pid ]]; do
        ((++tries > 100)) && fail "cycle $cycle: tvstatic did not start"
        sleep 0.1
        pid=$(tvstatic_pid)
    done
    wait_for_picture "${SCALES[first]}" "$NAME-$cycle-${SIZES[first]}"
    ((cycle == 1)) && echo "tvstatic at ${SIZES[first]}: $(cpu_share "$pid") of one core"

    set_screen_size "${SIZES[second]}"
    wait_for_picture "${SCALES[second]}" "$NAME-$cycle-${SIZES[second]}"
    [[ $(tvstatic_pid) == "$pid" ]] || fail "cycle $cycle: tvstatic was restarted by the resize"

    # The command waits for the daemon's answer, which may come after the unblank: the time
    # runs from the request.
    start=$(date +%s%N)
    xscreensaver-command -deactivate >/dev/null 2>&1 &
    command_pid=$!
    while running "$pid"; do
        # xscreensaver-gfx itself now and then passes SIGTERM on seconds late (its log says
        # when): a hang only after 10 s.
        (($(date +%s%N) - start > 10000000000)) && fail "cycle $cycle: tvstatic still runs 10 s on"
        sleep 0.005
    done
    ended=$((($(date +%s%N) - start) / 1000000))
    wait "$command_pid" || fail "cycle $cycle: -deactivate refused"
    echo "cycle $cycle: ${SIZES[first]} -> ${SIZES[second]}, tvstatic ended ${ended} ms after" \
        "-deactivate was sent"
done

# Left blanked, the picture drifts: a pixel a step every 3 s, never farther from its centred
# place than a hundredth of the screen's shorter side (at least 4 pixels), which the frame
# check holds it to.
offset_of() {
    sed -n 's/.*offset \(-\{0,1\}[0-9]* -\{0,1\}[0-9]*\)).*/\1/p' "$OUTDIR/$1.check"
}
xscreensaver-command -activate >/dev/null || fail "drift: -activate refused"
tries=0
until [[ -n $(tvstatic_pid) ]]; do
    ((++tries > 100)) && fail "drift: tvstatic did not start"
    sleep 0.1
done
wait_for_picture "${SCALES[second]}" "$NAME-drift-start"
sleep 7
wait_for_picture "${SCALES[second]}" "$NAME-drift-later"
first_place=$(offset_of "$NAME-drift-start")
later_place=$(offset_of "$NAME-drift-later")
[[ -n $later_place && $first_place != "$later_place" ]] ||
    fail "the picture did not drift in 7 s: offset $first_place, then $later_place"
echo "drift: offset $first_place, 7 s later $later_place"
pid=$(tvstatic_pid)
xscreensaver-command -deactivate >/dev/null 2>&1 || true
start=$(date +%s%N)
while running "$pid"; do
    (($(date +%s%N) - start > 10000000000)) && fail "drift: tvstatic still runs 10 s on"
    sleep 0.005
done

xscreensaver-command -exit >/dev/null 2>&1 || true
wait "$DAEMON_PID" 2>/dev/null || true
DAEMON_PID=""
if grep -n 'X Error\|exited abnormally\|tvstatic:' "$LOG" >&2; then
    fail "the daemon's log holds the lines above"
fi
started=$(grep -c 'launched.*tvstatic\|forked.*tvstatic' "$LOG" || true)
echo "xscreensaver: $CYCLES cycles, $started starts logged, log clean"
