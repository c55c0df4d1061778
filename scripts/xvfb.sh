# Sourced by the scripts that run programs on a private X screen: a shell function library,
# not a program. Temporary files go under TMPDIR (mktemp's default).
#
# read_arguments NAME... -- ARGUMENT...
#   The head of such a script: sets the variable NAME to the ARGUMENT in its place, in order. A
#   NAME in brackets ([CLOSE_WINDOW]) may be left out and is then empty. With an argument
#   missing or one too many it prints "usage: SCRIPT NAME..." on stderr and exits 2.
# start_private_xvfb SCREEN LOG [ARGUMENT...]
#   Starts Xvfb with SCREEN (WIDTHxHEIGHTxDEPTH) and any further ARGUMENTs, its messages in
#   LOG, on a display number it picks itself (-displayfd, so that runs in parallel never race
#   for one), with -noreset so that settings made while it runs survive its last client going.
#   Waits until it answers, then exports DISPLAY, unsets WAYLAND_DISPLAY, WAYLAND_SOCKET and
#   XDG_RUNTIME_DIR, and sets XVFB_PID. Returns 1 if it does not come up. The display comes
#   with a session bus of its own (start_private_session_bus).
# stop_private_xvfb
#   Ends that Xvfb and its session bus, if any, and waits for them.
# start_private_session_bus [COMMAND...]
#   Starts a dbus-daemon for this run alone (under COMMAND, such as the daemon user's setpriv,
#   if given) and exports DBUS_SESSION_BUS_ADDRESS, so that what the run starts on its display
#   never reaches a desktop's bus, and libdbus never autolaunches one: with dbus-x11 installed
#   and no address set it runs dbus-launch, whose daemon stays behind in the process group of
#   the program that asked. Ends the run's bus before, if any. Sets SESSION_BUS_PID.
# stop_private_session_bus
#   Ends that bus, if any.
#
# For screen saver daemons under test:
# make_daemon_home
#   Makes an empty home for the daemon and sets DAEMON_HOME and AS_USER, the command prefix
#   that runs a program as the daemon's user. Screen savers run no themes as root: as root the
#   daemon's user is nobody, who then owns the home; otherwise it is the caller.
# start_xscreensaver LOG PROGRAM_LINE
#   Gives DAEMON_HOME a settings file that runs the one display mode PROGRAM_LINE at once when
#   asked, without fading or locking, then starts xscreensaver as the daemon's user with a
#   session bus of its own, its output in LOG, in a process group of its own (DAEMON_PID), and
#   waits until it answers; calls `fail` if it does not.
# stop_daemon
#   Ends the group of DAEMON_PID, if any, and waits for it.
# add_screen_mode WxH
#   Adds that mode to the private Xvfb's output, for `xrandr --output screen --mode WxH`.
# running PID
#   True while PID runs and has not ended (a zombie has).
# cpu_share PID
#   Prints the share of one core that PID used over one second, as "N %".
#
# A test run: `begin_test_run NAME OUTDIR STEM` names it and says where its files go, clears
# XVFB_PID, PROGRAM_PID and HELPER_PID and makes end_test_run the EXIT trap. The sourcing
# script sets TVSTATIC (the program) and, for make_window, MAKE_WINDOW. Then:
# fail MESSAGE...
#   Prints "NAME: FAIL: MESSAGE" and the program's stderr (OUTDIR/STEM.stderr), or the last
#   lines of DAEMON_LOG where a script under test sets it, and exits 1.
# end_test_run
#   Ends the program's process group, the helper and the Xvfb.
# start_xvfb SCREEN
#   A private Xvfb with that screen, its log in OUTDIR/STEM.xvfb.log; fails if it does not come.
# start_program [NAME=VALUE...] [-- ARGUMENT...]
#   Starts TVSTATIC with that extra environment and those arguments, with setsid as its own
#   process group (so that an error box, a forked child of SDL's, goes with it), its stderr in
#   OUTDIR/STEM.stderr, its pid in PROGRAM_PID.
# screenshot NAME
#   The whole screen into OUTDIR/NAME.xwd, and a PNG beside it for a person to look at.
# make_window ARGS...
#   Runs MAKE_WINDOW ARGS as a coprocess, which holds its window while its input stays open;
#   sets HELPER_PID and WINDOW_ID (the id it prints); fails if it prints none.
# stop_helper
#   Ends that helper, which takes its window away, and waits for it.
#
# For the program under test, whose pid is in PROGRAM_PID:
# kill_program_group
#   Kills the whole group if it still runs, and waits for it.
# find_window TITLE
#   Prints the id of a viewable window titled exactly TITLE, if there is one.
# wait_for_window TITLE
#   Waits up to 10 s for such a window and prints its id; returns 1 if the program ends first or
#   no window comes.
# wait_for_program_window
#   Waits for tvstatic's window, gives it half a second of frames on screen and prints its id;
#   calls `fail` if the program ends first or no window comes.
# wait_for_program_exit [SECONDS]
#   Waits up to SECONDS (10) for the program to end and sets EXIT_CODE; calls `fail` otherwise.
# expect_program_exit WANT [SECONDS]
#   The same, and calls `fail` unless the exit code is WANT.
# expect_cannot_open_display RC
#   For a tvstatic that ran with OUTDIR/STEM.stdout and .stderr as its output and ended with
#   RC: calls `fail` unless it ended with 1 after one line on stderr, "tvstatic: cannot open a
#   display: " and the reason, and nothing on stdout.

read_arguments() {
    local names=() name required=0
    while [[ $# -gt 0 && $1 != -- ]]; do
        names+=("$1")
        [[ $1 == \[*\] ]] || required=$((required + 1))
        shift
    done
    [[ $# -gt 0 ]] && shift
    if (($# < required || $# > ${#names[@]})); then
        echo "usage: $(basename "$0") ${names[*]}" >&2
        exit 2
    fi
    for name in "${names[@]}"; do
        name=${name#[}
        name=${name%]}
        printf -v "$name" '%s' "${1-}"
        if [[ $# -gt 0 ]]; then
            shift
        fi
    done
}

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
    # What the run starts belongs on this display: tvstatic takes a Wayland display first, so a
    # desktop's (named, or the default socket in the runtime folder) is put out of its reach.
    unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_RUNTIME_DIR
    rm -f "$numberFile"
    start_private_session_bus || {
        stop_private_xvfb
        return 1
    }
}

stop_private_xvfb() {
    stop_private_session_bus
    if [[ -n ${XVFB_PID:-} ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

start_private_session_bus() {
    local address pid
    stop_private_session_bus
    # --fork returns once the bus listens; the daemon prints its address, then its pid.
    { read -r address && read -r pid; } < <("$@" dbus-daemon --session --fork --nosyslog \
        --print-address=1 --print-pid=1) || {
        echo "no session bus: dbus-daemon did not start" >&2
        return 1
    }
    export DBUS_SESSION_BUS_ADDRESS=$address
    SESSION_BUS_PID=$pid
}

stop_private_session_bus() {
    if [[ -n ${SESSION_BUS_PID:-} ]]; then
        kill "$SESSION_BUS_PID" 2>/dev/null || true
        SESSION_BUS_PID=""
        unset DBUS_SESSION_BUS_ADDRESS
    fi
}

begin_test_run() {
    TEST_RUN_NAME=$1
    TEST_RUN_DIR=$2
    TEST_RUN_STEM=$2/$3
    XVFB_PID=""
    PROGRAM_PID=""
    HELPER_PID=""
    trap end_test_run EXIT
}

fail() {
    echo "${TEST_RUN_NAME:-$0}: FAIL: $*" >&2
    if [[ -n ${TEST_RUN_STEM:-} && -s $TEST_RUN_STEM.stderr ]]; then
        echo "--- tvstatic's stderr:" >&2
        cat "$TEST_RUN_STEM.stderr" >&2
    fi
    if [[ -n ${DAEMON_LOG:-} && -s $DAEMON_LOG ]]; then
        echo "--- the daemon's log, last lines:" >&2
        tail -n 30 "$DAEMON_LOG" >&2
    fi
    exit 1
}

end_test_run() {
    kill_program_group
    stop_helper
    stop_private_xvfb
}

start_xvfb() {
    start_private_xvfb "$1" "$TEST_RUN_STEM.xvfb.log" || fail "Xvfb did not come up"
}

start_program() {
    local environment=()
    while [[ $# -gt 0 && $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    [[ $# -gt 0 ]] && shift
    env "${environment[@]}" setsid "$TVSTATIC" "$@" 2>"$TEST_RUN_STEM.stderr" &
    PROGRAM_PID=$!
}

screenshot() {
    xwd -root -silent >"$TEST_RUN_DIR/$1.xwd" || fail "xwd failed"
    convert "xwd:$TEST_RUN_DIR/$1.xwd" "$TEST_RUN_DIR/$1.png" 2>/dev/null || true
}

make_window() {
    coproc WINDOW_HELPER { "$MAKE_WINDOW" "$@"; }
    HELPER_PID=$WINDOW_HELPER_PID
    read -r -t 10 WINDOW_ID <&"${WINDOW_HELPER[0]}" || fail "make_window printed no id"
    [[ $WINDOW_ID == 0x* ]] || fail "make_window printed '$WINDOW_ID'"
}

stop_helper() {
    if [[ -n ${HELPER_PID:-} ]]; then
        kill "$HELPER_PID" 2>/dev/null || true
        wait "$HELPER_PID" 2>/dev/null || true
        HELPER_PID=""
    fi
}

kill_program_group() {
    if [[ -n ${PROGRAM_PID:-} ]] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
        kill -KILL -- "-$PROGRAM_PID" 2>/dev/null || true
        wait "$PROGRAM_PID" 2>/dev/null || true
    fi
}

find_window() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F " \"$1\": " | awk '{print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return 0
        fi
    done
    return 0
}

wait_for_window() {
    local id="" tries=0
    while [[ -z $id ]]; do
        id=$(find_window "$1")
        if [[ -z $id ]]; then
            kill -0 "$PROGRAM_PID" 2>/dev/null || return 1
            ((++tries > 200)) && return 1
            sleep 0.05
        fi
    done
    echo "$id"
}

wait_for_program_window() {
    local id
    if ! id=$(wait_for_window "DirectX ju!"); then
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "tvstatic ended before showing its window"
        fail "no window titled \"DirectX ju!\" after 10 s"
    fi
    sleep 0.5
    echo "$id"
}

wait_for_program_exit() {
    local seconds=${1:-10} tries=0
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        ((++tries > seconds * 20)) &&
            fail "the program still runs $seconds s after it was asked to end"
        sleep 0.05
    done
    EXIT_CODE=0
    wait "$PROGRAM_PID" || EXIT_CODE=$?
    PROGRAM_PID=""
}

expect_program_exit() {
    wait_for_program_exit "${2:-}"
    [[ $EXIT_CODE -eq $1 ]] || fail "exit code $EXIT_CODE, expected $1"
}

expect_cannot_open_display() {
    local rc=$1 err=$TEST_RUN_STEM.stderr
    [[ $rc -eq 1 ]] || fail "exit code $rc, expected 1"
    [[ $(wc -l <"$err") -eq 1 ]] || fail "stderr is not one line: $(cat "$err")"
    grep -q '^tvstatic: cannot open a display: .' "$err" || fail "unexpected stderr: $(cat "$err")"
    [[ ! -s $TEST_RUN_STEM.stdout ]] || fail "wrote to stdout"
}

make_daemon_home() {
    DAEMON_HOME=$(mktemp -d)
    chmod 755 "$DAEMON_HOME"
    AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    # Root in a user namespace of a user's own has no nobody to become.
    if [[ $(id -u) -eq 0 ]] && "${AS_USER[@]}" true 2>/dev/null; then
        chown 65534:65534 "$DAEMON_HOME"
    else
        AS_USER=()
    fi
}

start_xscreensaver() {
    local log=$1 line=$2 tries=0
    printf '%s\n' 'mode:		one' 'selected:	0' 'verbose:	True' 'lock:		False' \
        'fade:		False' 'unfade:		False' 'splash:		False' 'timeout:	1:00:00' \
        "programs:	$line \\n" >"$DAEMON_HOME/.xscreensaver"
    chown -R --reference="$DAEMON_HOME" "$DAEMON_HOME"
    setsid "${AS_USER[@]}" env -i HOME="$DAEMON_HOME" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
        dbus-run-session -- xscreensaver -no-splash -verbose >"$log" 2>&1 &
    DAEMON_PID=$!
    until xscreensaver-command -version >/dev/null 2>&1; do
        kill -0 "$DAEMON_PID" 2>/dev/null || fail "the daemon ended at start-up"
        ((++tries > 100)) && fail "the daemon did not answer after 10 s"
        sleep 0.1
    done
}

stop_daemon() {
    if [[ -n ${DAEMON_PID:-} ]]; then
        kill -TERM -- "-$DAEMON_PID" 2>/dev/null || true
        wait "$DAEMON_PID" 2>/dev/null || true
        DAEMON_PID=""
    fi
}

add_screen_mode() {
    local width=${1%x*} height=${1#*x}
    # Made-up timings: Xvfb takes any mode that fits its frame buffer.
    xrandr --newmode "$1" 40.00 "$width" $((width + 40)) $((width + 168)) $((width + 256)) \
        "$height" $((height + 1)) $((height + 5)) $((height + 28)) +hsync +vsync \
        2>/dev/null || true
    xrandr --addmode screen "$1"
}

running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [[ $state != Z* ]]
}

cpu_share() {
    local pid=$1 before after ticks
    ticks=$(getconf CLK_TCK)
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 1
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    echo "$(((after - before) * 100 / ticks)) %"
}
