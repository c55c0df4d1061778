# Sourced by the scripts that run programs on a private X screen: a shell function library,
# not a program.
#
# start_private_xvfb SCREEN LOG [ARGUMENT...]
#   Starts Xvfb with SCREEN (WIDTHxHEIGHTxDEPTH) and any further ARGUMENTs, its messages in
#   LOG, on a display number it picks itself (-displayfd, so that runs in parallel never race
#   for one), with -noreset so that settings made while it runs survive its last client going.
#   Waits until it answers, then exports DISPLAY and sets XVFB_PID. Returns 1 if it does not
#   come up.
# stop_private_xvfb
#   Ends that Xvfb, if any, and waits for it.
#
# For the program under test, started with setsid as its own process group (so that an error
# box, a forked child of SDL's, goes with it) and its pid in PROGRAM_PID:
# kill_program_group
#   Kills the whole group if it still runs, and waits for it.
# expect_program_exit WANT
#   Waits up to 10 s for the program to end and checks its exit code; calls the sourcing
#   script's `fail` otherwise.
# wait_for_program_window
#   Waits up to 10 s for tvstatic's window, gives it half a second of frames on screen and
#   prints its id; calls `fail` if the program ends first or no window comes.

start_private_xvfb() {
    local screen=$1 log=$2 numberFile tries=0
    shift 2
    numberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$numberFile" 2>"$log" &
    XVFB_PID=$!
    until [[ -s $numberFile ]] && xdpyinfo -display ":$(<"$numberFile")" >/dev/null 2>&1; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null || ((++tries > 200)); then
            rm -f "$numberFile"
            stop_private_xvfb
            return 1
        fi
        sleep 0.05
    done
    export DISPLAY=":$(<"$numberFile")"
    rm -f "$numberFile"
}

stop_private_xvfb() {
    if [[ -n ${XVFB_PID:-} ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

kill_program_group() {
    if [[ -n ${PROGRAM_PID:-} ]] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
        kill -KILL -- "-$PROGRAM_PID" 2>/dev/null || true
        wait "$PROGRAM_PID" 2>/dev/null || true
    fi
}

expect_program_exit() {
    local want=$1 tries=0 rc=0
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        ((++tries > 200)) && fail "tvstatic still running 10 s after it was asked to end"
        sleep 0.05
    done
    wait "$PROGRAM_PID" || rc=$?
    PROGRAM_PID=""
    [[ $rc -eq $want ]] || fail "exit code $rc, expected $want"
}

wait_for_program_window() {
    local id="" tries=0
    while [[ -z $id ]]; do
        id=$(xwininfo -root -tree 2>/dev/null | awk '/"DirectX ju!"/ {print $1; exit}')
        if [[ -z $id ]]; then
            kill -0 "$PROGRAM_PID" 2>/dev/null || fail "tvstatic ended before showing its window"
            ((++tries > 200)) && fail "no window titled \"DirectX ju!\" after 10 s"
            sleep 0.05
        fi
    done
    sleep 0.5
    echo "$id"
}
