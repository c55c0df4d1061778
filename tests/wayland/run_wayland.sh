#!/usr/bin/env bash
# Runs the real tvstatic natively on Wayland: sway's headless backend with its software
# renderer, no X server at all. Checks the picture from grim's screenshots (full screen, the
# largest whole multiple in device pixels, centred, crisp, black bars, moving), keys from
# wtype, and the exit codes; prints the CPU each run takes, for a person to read.
#
#   run_wayland.sh CASE TVSTATIC PROBE FRAME_CHECK OUTDIR
#
# CASE is one of:
#   WxH@S       an output of W x H device pixels at scale S: shared-memory presents
#   gl-WxH@S    the same with the OpenGL driver made to read as hardware (present_probe):
#               SDL's renderer, on llvmpipe, for the cost without shared memory
#   resize      1024x768 changed to 1920x1080, then to scale 2, under the same process
#   escape      Escape ends it with 0
#   sigterm     SIGTERM ends it with 0
#
# sway refuses to run as root, so as root everything here runs as the user nobody, with a
# private XDG_RUNTIME_DIR and a session bus of its own; the program and the probe are copied
# where that user can read them. Screenshots (PNG, and xwd for the checker) are left in OUTDIR.
set -euo pipefail

CASE=$1
TVSTATIC=$2
PROBE=$3
FRAME_CHECK=$4
OUTDIR=$5
NAME="wayland $CASE"
STEM=$OUTDIR/${CASE//[@]/-at-}
mkdir -p "$OUTDIR"
SECONDS_MEASURED=3

RUN_DIR=""
SESSION_PID=""
SESSION_COMMAND=()
WAYLAND_SOCKET=""
SWAY_SOCKET=""
PROGRAM_PID=""

fail() {
    echo "$NAME: FAIL: $*" >&2
    if [[ -s $STEM.stderr ]]; then
        echo "--- tvstatic's stderr:" >&2
        cat "$STEM.stderr" >&2
    fi
    if [[ -n $RUN_DIR && -s $RUN_DIR/sway.log ]]; then
        echo "--- sway's log, last lines:" >&2
        tail -n 15 "$RUN_DIR/sway.log" >&2
    fi
    exit 1
}

cleanup() {
    [[ -n $PROGRAM_PID ]] && kill -KILL "$PROGRAM_PID" 2>/dev/null
    if [[ -n $SESSION_PID ]]; then
        # sway first, so that dbus-run-session ends its bus and reaps them both; then whatever
        # of the session is left.
        pkill -TERM -s "$SESSION_PID" -x sway 2>/dev/null || true
        local tries=0
        while kill -0 "$SESSION_PID" 2>/dev/null && ((++tries < 100)); do
            sleep 0.05
        done
        kill -KILL -- "-$SESSION_PID" 2>/dev/null || true
        wait "$SESSION_PID" 2>/dev/null || true
    fi
    [[ -n $RUN_DIR ]] && rm -rf "$RUN_DIR"
    return 0
}
trap cleanup EXIT

for tool in sway swaymsg grim wtype dbus-run-session convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh test)"
done

RUN_DIR=$(mktemp -d)
chmod 755 "$RUN_DIR"
mkdir -m 700 "$RUN_DIR/runtime"
cp "$TVSTATIC" "$RUN_DIR/tvstatic"
cp "$PROBE" "$RUN_DIR/probe.so"
AS_USER=()
if [[ $(id -u) -eq 0 ]]; then
    chown -R nobody:nogroup "$RUN_DIR"
    AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# Everything below runs in the session's clean environment: no DISPLAY, so SDL can only take
# its Wayland driver, and the session's own bus once there is one.
session() {
    local environment=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$RUN_DIR" LANG=C.UTF-8
        XDG_RUNTIME_DIR="$RUN_DIR/runtime")
    [[ -s $RUN_DIR/bus ]] && environment+=(DBUS_SESSION_BUS_ADDRESS="$(<"$RUN_DIR/bus")")
    [[ -n $WAYLAND_SOCKET ]] && environment+=(WAYLAND_DISPLAY="$WAYLAND_SOCKET")
    [[ -n $SWAY_SOCKET ]] && environment+=(SWAYSOCK="$SWAY_SOCKET")
    SESSION_COMMAND=("${AS_USER[@]}" env -i "${environment[@]}" "$@")
    [[ -n ${IN_BACKGROUND:-} ]] || "${SESSION_COMMAND[@]}"
}

# sway on its headless backend with one output of MODE (WxH) at SCALE, and a session bus that
# lives as long as it does.
start_sway() {
    cat >"$RUN_DIR/config" <<CONFIG
output HEADLESS-1 mode $1@60Hz scale $2
default_border none
xwayland disable
CONFIG
    [[ $(id -u) -eq 0 ]] && chown nobody:nogroup "$RUN_DIR/config"
    # A session of its own (setsid), so that the cleanup ends sway, the bus and all with it.
    setsid "${AS_USER[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$RUN_DIR" \
        XDG_RUNTIME_DIR="$RUN_DIR/runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman dbus-run-session -- sh -c \
        'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0/bus.new" && mv "$0/bus.new" "$0/bus" &&
        exec sway -c "$0/config"' "$RUN_DIR" >"$RUN_DIR/sway.log" 2>&1 &
    SESSION_PID=$!
    # sway names its sockets itself; in a runtime folder of its own they are the only ones.
    local tries=0 socket
    until [[ -n $WAYLAND_SOCKET && -n $SWAY_SOCKET && -s $RUN_DIR/bus ]] &&
        session swaymsg -t get_outputs >/dev/null 2>&1; do
        for socket in "$RUN_DIR"/runtime/wayland-* "$RUN_DIR"/runtime/sway-ipc.*.sock; do
            [[ -S $socket && $socket == */wayland-* ]] && WAYLAND_SOCKET=${socket##*/}
            [[ -S $socket && $socket == */sway-ipc.* ]] && SWAY_SOCKET=$socket
        done
        kill -0 "$SESSION_PID" 2>/dev/null || fail "sway did not start"
        ((++tries > 200)) && fail "sway did not answer in 10 s"
        sleep 0.05
    done
}

# The program, with the probe and any extra NAME=VALUE environment.
start_program() {
    IN_BACKGROUND=1 session env TVSTATIC_PROBE_COUNTS="$RUN_DIR/counts" \
        LD_PRELOAD="$RUN_DIR/probe.so" "$@" "$RUN_DIR/tvstatic"
    # Started here, not in a function's subshell: its pid is the program's own.
    "${SESSION_COMMAND[@]}" 2>"$STEM.stderr" &
    PROGRAM_PID=$!
}

# Waits until sway shows the program's window full screen, then gives it half a second.
wait_for_window() {
    local tries=0
    until session swaymsg -t get_tree 2>/dev/null | grep -q '"name": "DirectX ju!"'; do
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "tvstatic ended before showing its window"
        ((++tries > 200)) && fail "no window titled \"DirectX ju!\" after 10 s"
        sleep 0.05
    done
    sleep 0.5
}

screenshot() {
    session grim "$RUN_DIR/shot.png" || fail "grim failed"
    cp "$RUN_DIR/shot.png" "$OUTDIR/$1.png"
    convert "$OUTDIR/$1.png" "xwd:$OUTDIR/$1.xwd" || fail "cannot convert the screenshot"
}

# Checks the screenshot for a picture at the whole multiple that fits the output's device
# pixels, and a later one for motion.
check_picture() {
    local shot=$1 width=$2 height=$3 scale
    scale=$(((width / 320) < (height / 240) ? width / 320 : height / 240))
    screenshot "$shot"
    "$FRAME_CHECK" "$OUTDIR/$shot.xwd" label --scale "$scale" || fail "frame check failed"
    sleep 0.1
    screenshot "$shot-later"
    cmp -s "$OUTDIR/$shot.xwd" "$OUTDIR/$shot-later.xwd" && fail "the static does not move"
    return 0
}

cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat"
}

# The two counts of present_probe: renderer presents, window surface updates.
read_counts() {
    od -An -tu8 -w16 "$RUN_DIR/counts" 2>/dev/null | awk '{print $1, $2}'
}

# Prints the CPU the program takes over SECONDS_MEASURED, and checks the path it presents by:
# `shm` (neither of the probe's counts moves), or `renderer`.
measure() {
    local path=$1 ticks0 ticks1 start end renderer surface
    ticks0=$(cpu_ticks)
    start=$(date +%s%N)
    sleep "$SECONDS_MEASURED"
    ticks1=$(cpu_ticks)
    end=$(date +%s%N)
    read -r renderer surface < <(read_counts || echo 0 0)
    renderer=${renderer:-0}
    surface=${surface:-0}
    if [[ $path == shm ]]; then
        ((renderer == 0 && surface == 0)) ||
            fail "$renderer renderer presents and $surface surface updates: not shared memory"
    else
        ((renderer > 0)) || fail "no present went through the renderer"
    fi
    awk -v name="$NAME" -v ticks=$((ticks1 - ticks0)) -v hz="$(getconf CLK_TCK)" \
        -v ns=$((end - start)) 'BEGIN { printf "%s: %.1f %% of one core\n", name, ticks / hz / (ns / 1e9) * 100 }'

}

wait_for_exit() {
    local tries=0
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        ((++tries > 200)) && fail "tvstatic still runs 10 s after it was asked to end"
        sleep 0.05
    done
    EXIT_CODE=0
    wait "$PROGRAM_PID" || EXIT_CODE=$?
    PROGRAM_PID=""
}

expect_exit() {
    wait_for_exit
    [[ $EXIT_CODE -eq $1 ]] || fail "exit code $EXIT_CODE, expected $1"
}

# The output's size in device pixels for MODE at SCALE: the mode's own.
run_size_case() {
    local output=$1 path=$2 mode scale
    shift 2
    mode=${output%@*}
    scale=${output#*@}
    start_sway "$mode" "$scale"
    start_program "$@"
    wait_for_window
    measure "$path"
    check_picture "${CASE//[@]/-at-}" "${mode%x*}" "${mode#*x}"
    kill -TERM "$PROGRAM_PID"
    expect_exit 0
}

case $CASE in
gl-*)
    run_size_case "${CASE#gl-}" renderer TVSTATIC_PROBE_GL_NAME="Probe GPU"
    ;;
*x*@*)
    run_size_case "$CASE" shm
    ;;
resize)
    start_sway 1024x768 1
    start_program
    wait_for_window
    check_picture resize-1024x768 1024 768
    session swaymsg output HEADLESS-1 mode 1920x1080@60Hz >/dev/null || fail "swaymsg failed"
    sleep 0.5
    check_picture resize-1920x1080 1920 1080
    session swaymsg output HEADLESS-1 scale 2 >/dev/null || fail "swaymsg failed"
    sleep 0.5
    check_picture resize-1920x1080-scale-2 1920 1080
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "tvstatic ended on a resize"
    kill -TERM "$PROGRAM_PID"
    expect_exit 0
    ;;
escape)
    start_sway 1024x768 1
    start_program
    wait_for_window
    # With no input devices sway can lose the first key of a new virtual keyboard: the delay
    # lets the keymap settle before Escape.
    session wtype -s 800 -k Escape || fail "wtype failed"
    expect_exit 0
    ;;
sigterm)
    start_sway 1024x768 2
    start_program
    wait_for_window
    kill -TERM "$PROGRAM_PID"
    expect_exit 0
    ;;
*)
    fail "unknown case"
    ;;
esac
[[ ! -s $STEM.stderr ]] || fail "wrote to stderr"
echo "$NAME: ok"
