#!/usr/bin/env bash
# Runs the real tvstatic on headless Wayland compositors with their software renderers: sway,
# kwin and mutter, each with XWayland running beside it, and the program started plainly, with
# both WAYLAND_DISPLAY and DISPLAY set, as a desktop session starts it. Checks that it is a
# native Wayland client (its connections), the picture (full screen, the largest whole multiple
# in device pixels, centred, crisp, black bars, moving; from grim on sway, kwin's ScreenShot2,
# and on mutter, which has no screenshot here, the buffer it attached, its size, scale and
# damage), keys where they can be sent, the exit codes, and an empty stderr; prints the size,
# scale and CPU of each run, for a person to read.
#
#   run_wayland.sh CASE TVSTATIC PROBE FRAME_CHECK OUTDIR
#
# CASE is one of:
#   WxH@S          sway, an output of W x H device pixels at scale S: shared-memory presents
#   gl-WxH@S       the same with the OpenGL driver made to read as hardware (present_probe):
#                  SDL's renderer, on llvmpipe, for the cost without shared memory
#   resize         sway, 1024x768 changed to 1920x1080, then to scale 2, under the same process
#   escape         sway, Escape ends it with 0
#   sigterm        sway, SIGTERM ends it with 0
#   kwin-WxH@S     kwin's virtual backend, W x H device pixels at scale S; ends with SIGTERM
#   gl-kwin-WxH@S  the same through SDL's renderer, as gl-WxH@S
#   mutter-WxH@S   mutter's headless backend, the same
#
# Natively neither kwin nor mutter offers a virtual keyboard here, so Escape is sent on sway
# alone. A compositor that is not installed, or cannot start here, makes its case exit 77
# (skipped) with the reason.
#
# sway refuses to run as root, so as root the sway cases run as the user nobody (and XWayland
# refuses clients of another user than sway's); kwin and mutter run as the caller. Each gets a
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
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

case ${CASE#gl-} in
kwin-*) COMPOSITOR=kwin_wayland ;;
mutter-*) COMPOSITOR=mutter ;;
*) COMPOSITOR=sway ;;
esac

RUN_DIR=""
SESSION_PID=""
SESSION_COMMAND=()
WAYLAND_SOCKET=""
SWAY_SOCKET=""
X_DISPLAY=""
X_AUTHORITY=""
PROGRAM_PID=""

fail() {
    echo "$NAME: FAIL: $*" >&2
    if [[ -s $STEM.stderr ]]; then
        echo "--- tvstatic's stderr (Wayland's debug lines left out):" >&2
        grep -v '^\[ *[0-9.]*\] ' "$STEM.stderr" | head -n 20 >&2
    fi
    if [[ -n $RUN_DIR && -s $RUN_DIR/compositor.log ]]; then
        echo "--- $COMPOSITOR's log, last lines:" >&2
        tail -n 15 "$RUN_DIR/compositor.log" >&2
    fi
    exit 1
}

skip() {
    echo "$NAME: SKIP: $*"
    exit 77
}

cleanup() {
    if [[ -n $PROGRAM_PID ]]; then
        kill -CONT "$PROGRAM_PID" 2>/dev/null
        kill -KILL "$PROGRAM_PID" 2>/dev/null
    fi
    if [[ -n $SESSION_PID ]]; then
        # The compositor first, so that dbus-run-session ends its bus and reaps them both;
        # then whatever of the session is left.
        pkill -TERM -s "$SESSION_PID" -x "${COMPOSITOR:0:15}" 2>/dev/null || true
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

for tool in dbus-run-session convert xdpyinfo ss; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh test)"
done
case $COMPOSITOR in
sway) tools=(sway swaymsg grim wtype Xwayland) ;;
kwin_wayland) tools=(kwin_wayland Xwayland /usr/bin/python3) ;;
mutter) tools=(mutter Xwayland /usr/bin/python3) ;;
esac
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh test)"
done
if [[ $COMPOSITOR != sway ]]; then
    /usr/bin/python3 -c 'import dbus' 2>/dev/null || skip "python3-dbus is not installed"
fi

RUN_DIR=$(mktemp -d)
chmod 755 "$RUN_DIR"
mkdir -m 700 "$RUN_DIR/runtime"
cp "$TVSTATIC" "$RUN_DIR/tvstatic"
cp "$PROBE" "$RUN_DIR/probe.so"
AS_USER=()
if [[ $COMPOSITOR == sway && $(id -u) -eq 0 ]]; then
    chown -R nobody:nogroup "$RUN_DIR"
    AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# XWayland's sockets live there; kwin does not make the folder itself.
if [[ ! -d /tmp/.X11-unix ]]; then
    mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || [[ -d /tmp/.X11-unix ]] ||
        skip "/tmp/.X11-unix is missing and cannot be made, so XWayland cannot run"
fi

# Everything below runs in the session's clean environment, with the session's own bus and
# displays once there are some.
session() {
    local environment=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$RUN_DIR" LANG=C.UTF-8
        XDG_RUNTIME_DIR="$RUN_DIR/runtime")
    [[ -s $RUN_DIR/bus ]] && environment+=(DBUS_SESSION_BUS_ADDRESS="$(<"$RUN_DIR/bus")")
    [[ -n $WAYLAND_SOCKET ]] && environment+=(WAYLAND_DISPLAY="$WAYLAND_SOCKET")
    [[ -n $SWAY_SOCKET ]] && environment+=(SWAYSOCK="$SWAY_SOCKET")
    [[ -n $X_DISPLAY ]] && environment+=(DISPLAY="$X_DISPLAY")
    [[ -n $X_AUTHORITY ]] && environment+=(XAUTHORITY="$X_AUTHORITY")
    SESSION_COMMAND=("${AS_USER[@]}" env -i "${environment[@]}" "$@")
    [[ -n ${IN_BACKGROUND:-} ]] || "${SESSION_COMMAND[@]}"
}

# COMMAND... in a session of its own (setsid), so that the cleanup ends the compositor, the
# bus and all with it; the bus's address is written to RUN_DIR/bus.
start_session() {
    setsid "${AS_USER[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$RUN_DIR" \
        XDG_RUNTIME_DIR="$RUN_DIR/runtime" "$@" >"$RUN_DIR/compositor.log" 2>&1 &
    SESSION_PID=$!
}

# Waits until CONDITION (a command) holds, for at most 20 s; a compositor that ends or never
# gets there cannot run here.
wait_for_compositor() {
    local tries=0
    until "$@"; do
        kill -0 "$SESSION_PID" 2>/dev/null ||
            skip "$COMPOSITOR cannot start here: $(tail -n 1 "$RUN_DIR/compositor.log")"
        ((++tries > 400)) && skip "$COMPOSITOR did not come up in 20 s"
        sleep 0.05
    done
}

# The X display answers, for the program's own user: the plain start has both displays.
check_xwayland() {
    session xdpyinfo >/dev/null 2>&1 || fail "XWayland on $X_DISPLAY does not answer"
}

# sway on its headless backend with one output of MODE (WxH) at SCALE, XWayland started at once.
start_sway() {
    cat >"$RUN_DIR/config" <<CONFIG
output HEADLESS-1 mode $1@60Hz scale $2
default_border none
xwayland force
exec printenv DISPLAY >"$RUN_DIR/display.new" && mv "$RUN_DIR/display.new" "$RUN_DIR/display"
CONFIG
    [[ $(id -u) -eq 0 ]] && chown nobody:nogroup "$RUN_DIR/config"
    start_session WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0/bus.new" &&
        mv "$0/bus.new" "$0/bus" && exec sway -c "$0/config"' "$RUN_DIR"
    wait_for_compositor sway_ready
    X_DISPLAY=$(<"$RUN_DIR/display")
    check_xwayland
}

# sway names its sockets itself; in a runtime folder of its own they are the only ones.
sway_ready() {
    local socket
    for socket in "$RUN_DIR"/runtime/wayland-* "$RUN_DIR"/runtime/sway-ipc.*.sock; do
        [[ -S $socket && $socket == */wayland-* ]] && WAYLAND_SOCKET=${socket##*/}
        [[ -S $socket && $socket == */sway-ipc.* ]] && SWAY_SOCKET=$socket
    done
    [[ -n $WAYLAND_SOCKET && -n $SWAY_SOCKET && -s $RUN_DIR/bus && -s $RUN_DIR/display ]] &&
        session swaymsg -t get_outputs >/dev/null 2>&1
}

# kwin's virtual backend, W x H device pixels at SCALE, with XWayland. The packaged binary
# carries a file capability that a sandbox may refuse to exec; a plain copy has none. A helper
# that kwin starts in its session writes the X display it was given.
start_kwin() {
    local width=$1 height=$2 scale=$3
    cp "$(command -v kwin_wayland)" "$RUN_DIR/kwin_wayland"
    cat >"$RUN_DIR/helper.sh" <<HELPER
#!/bin/sh
printenv DISPLAY >"$RUN_DIR/display.new" && mv "$RUN_DIR/display.new" "$RUN_DIR/display"
exec sleep 600
HELPER
    chmod 755 "$RUN_DIR/helper.sh"
    WAYLAND_SOCKET=wayland-test
    start_session KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 QT_QPA_PLATFORM=wayland \
        dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0/bus.new" &&
        mv "$0/bus.new" "$0/bus" && exec "$@"' "$RUN_DIR" "$RUN_DIR/kwin_wayland" --virtual \
        --width $((width / scale)) --height $((height / scale)) --scale "$scale" --xwayland \
        --socket "$WAYLAND_SOCKET" --no-lockscreen --no-global-shortcuts --no-kactivities \
        "$RUN_DIR/helper.sh"
    wait_for_compositor test -S "$RUN_DIR/runtime/$WAYLAND_SOCKET" -a -s "$RUN_DIR/bus" \
        -a -s "$RUN_DIR/display"
    X_DISPLAY=$(<"$RUN_DIR/display")
    check_xwayland
}

# mutter's headless backend with a virtual monitor of W x H device pixels, set to SCALE over
# its D-Bus interface; XWayland on the display its log names, with its own authority file.
start_mutter() {
    local width=$1 height=$2 scale=$3 shown
    WAYLAND_SOCKET=wayland-test
    start_session dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0/bus.new" &&
        mv "$0/bus.new" "$0/bus" && exec "$@"' "$RUN_DIR" mutter --wayland --headless \
        --virtual-monitor "${width}x$height" --wayland-display "$WAYLAND_SOCKET"
    wait_for_compositor mutter_ready
    if [[ $scale != 1 ]]; then
        shown=$(session /usr/bin/python3 "$HERE/compositor_dbus.py" mutter-scale "$scale") ||
            fail "mutter did not take scale $scale"
        [[ $shown == "$width $height $scale.0" ]] || fail "mutter shows $shown"
    fi
    check_xwayland
}

mutter_ready() {
    [[ -S $RUN_DIR/runtime/$WAYLAND_SOCKET && -s $RUN_DIR/bus ]] || return 1
    X_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$RUN_DIR/compositor.log")
    local authority
    for authority in "$RUN_DIR"/runtime/.mutter-Xwaylandauth.*; do
        [[ -f $authority ]] && X_AUTHORITY=$authority
    done
    [[ -n $X_DISPLAY && -n $X_AUTHORITY ]]
}

# The program as a session starts it, with the probe and any extra NAME=VALUE environment.
start_program() {
    IN_BACKGROUND=1 session env TVSTATIC_PROBE_COUNTS="$RUN_DIR/counts" \
        LD_PRELOAD="$RUN_DIR/probe.so" "$@" "$RUN_DIR/tvstatic"
    # Started here, not in a function's subshell: its pid is the program's own.
    "${SESSION_COMMAND[@]}" 2>"$STEM.stderr" &
    PROGRAM_PID=$!
}

# Where the program's Unix sockets lead: the path of each peer's socket, one a line (the
# Wayland socket, an X socket, the bus).
peer_sockets() {
    ss -xpn | awk -v pid="pid=$PROGRAM_PID," 'NR > 1 { address[$6] = $5 }
        index($0, pid) { peer[$8] = 1 }
        END { for (inode in peer) print address[inode] }'
}

# A native client: connected to the compositor's Wayland socket, and to no X server.
check_native() {
    local peers
    peers=$(peer_sockets)
    grep -qx "$RUN_DIR/runtime/$WAYLAND_SOCKET" <<<"$peers" ||
        fail "not connected to the Wayland socket; its sockets lead to: ${peers//$'\n'/, }"
    if grep -q 'X11-unix' <<<"$peers"; then
        fail "connected to an X server: ${peers//$'\n'/, }"
    fi
}

# Waits until the program shows its window full screen, then gives it half a second.
wait_for_window() {
    local tries=0
    until window_shown; do
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "tvstatic ended before showing its window"
        ((++tries > 200)) && fail "no window of tvstatic after 10 s"
        sleep 0.05
    done
    sleep 0.5
}

# sway: the window by its title. kwin: the program's connection to the compositor or to its
# X server (check_native and the screenshots tell the rest). mutter: a buffer attached, in the
# program's Wayland debug lines.
window_shown() {
    case $COMPOSITOR in
    sway) session swaymsg -t get_tree 2>/dev/null | grep -q '"name": "DirectX ju!"' ;;
    kwin_wayland) peer_sockets | grep -q -e "^$RUN_DIR/runtime/$WAYLAND_SOCKET\$" -e X11-unix ;;
    mutter) grep -q 'attach(wl_buffer@' "$STEM.stderr" ;;
    esac
}

# A screenshot of the whole output in device pixels as SHOT.png and SHOT.xwd in OUTDIR.
screenshot() {
    local shown
    case $COMPOSITOR in
    sway) session grim "$RUN_DIR/shot.png" || fail "grim failed" ;;
    kwin_wayland)
        shown=$(session /usr/bin/python3 "$HERE/compositor_dbus.py" kwin-screenshot \
            "$RUN_DIR/shot.bgra") || fail "kwin gave no screenshot"
        read -r SHOT_WIDTH SHOT_HEIGHT SHOT_SCALE <<<"$shown"
        convert -size "${SHOT_WIDTH}x$SHOT_HEIGHT" -depth 8 "bgra:$RUN_DIR/shot.bgra" \
            -alpha off "PNG24:$RUN_DIR/shot.png" || fail "cannot convert kwin's screenshot"
        ;;
    esac
    cp "$RUN_DIR/shot.png" "$OUTDIR/$1.png"
    convert "$OUTDIR/$1.png" -type TrueColor "xwd:$OUTDIR/$1.xwd" ||
        fail "cannot convert the screenshot"
}

# mutter: the buffer the program attached last, read from its shared memory while it is
# stopped, as SHOT.png and SHOT.xwd; the size, scale and damage of that commit are checked
# against the output of WIDTH x HEIGHT device pixels at SCALE.
attached_buffer() {
    local shot=$1 width=$2 height=$3 scale=$4 multiple pool_line pool_size buffer offset
    local fd memory="" expected damage
    multiple=$(((width / 320) < (height / 240) ? width / 320 : height / 240))
    kill -STOP "$PROGRAM_PID"
    # The last pool, and the buffer attached last: "create_buffer(new id wl_buffer@N, OFFSET,
    # WIDTH, HEIGHT, STRIDE, FORMAT)" and "attach(wl_buffer@N, 0, 0)".
    pool_line=$(grep -n 'wl_shm@[0-9]*\.create_pool(' "$STEM.stderr" | tail -n 1)
    [[ -n $pool_line ]] || fail "no shared-memory pool was made"
    pool_size=$(sed 's/.*, \([0-9]*\))$/\1/' <<<"$pool_line")
    buffer=$(grep -o 'attach(wl_buffer@[0-9]*' "$STEM.stderr" | tail -n 1)
    buffer=${buffer#attach(}
    local described
    described=$(tail -n "+${pool_line%%:*}" "$STEM.stderr" |
        grep -o "create_buffer(new id $buffer, [0-9]*, [0-9]*, [0-9]*, [0-9]*, [0-9]*)" |
        tail -n 1)
    [[ $described =~ ,\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+)\)$ ]] ||
        fail "the attached $buffer is not one of the last pool's"
    offset=${BASH_REMATCH[1]}
    [[ ${BASH_REMATCH[2]}x${BASH_REMATCH[3]} == "${width}x$height" ]] ||
        fail "a buffer of ${BASH_REMATCH[2]}x${BASH_REMATCH[3]} for an output of ${width}x$height"
    [[ ${BASH_REMATCH[4]} == $((width * 4)) && ${BASH_REMATCH[5]} == 1 ]] ||
        fail "stride ${BASH_REMATCH[4]}, format ${BASH_REMATCH[5]}: not XRGB8888 rows"
    local told
    told=$(grep -o 'set_buffer_scale([0-9]*)' "$STEM.stderr" | tail -n 1)
    [[ $told == "set_buffer_scale($scale)" ]] || fail "the buffer's scale is not $scale: $told"
    # After the first commit of each buffer only the picture is damaged: the whole multiple,
    # centred. That is the damage right after the attach; SDL's own frame callbacks add the
    # whole surface's at other times.
    expected="damage_buffer($(((width - 320 * multiple) / 2)), $(((height - 240 * multiple) / 2))"
    expected+=", $((320 * multiple)), $((240 * multiple)))"
    damage=$(awk '/attach\(wl_buffer@/ { attached = 1; next }
        attached && match($0, /damage_buffer\([0-9, ]*\)/) {
            last = substr($0, RSTART, RLENGTH)
            attached = 0
        }
        END { print last }' "$STEM.stderr")
    [[ $damage == "$expected" ]] || fail "the damage of the last commit is $damage, not $expected"
    for fd in /proc/"$PROGRAM_PID"/fd/*; do
        [[ $(readlink "$fd") == /memfd:tvstatic-frames* ]] &&
            [[ $(stat -L -c %s "$fd") == "$pool_size" ]] && memory=$fd
    done
    [[ -n $memory ]] || fail "no shared memory of $pool_size bytes among its files"
    dd if="$memory" of="$RUN_DIR/shot.bgra" bs=1M iflag=skip_bytes,count_bytes skip="$offset" \
        count=$((width * height * 4)) status=none || fail "cannot read the buffer"
    kill -CONT "$PROGRAM_PID"
    convert -size "${width}x$height" -depth 8 "bgra:$RUN_DIR/shot.bgra" -alpha off \
        "PNG24:$OUTDIR/$shot.png" || fail "cannot convert the buffer"
    convert "$OUTDIR/$shot.png" -type TrueColor "xwd:$OUTDIR/$shot.xwd" ||
        fail "cannot convert the buffer"
}

# Checks a picture at the whole multiple that fits the output's WIDTH x HEIGHT device pixels,
# and a later one for motion.
check_picture() {
    local shot=$1 width=$2 height=$3 scale=${4:-1} multiple
    multiple=$(((width / 320) < (height / 240) ? width / 320 : height / 240))
    # mutter releases a shared-memory buffer as soon as it has copied it, so the program may be
    # drawing its next frame into the very buffer it attached last when it is stopped: a torn
    # read there is taken again, a few times.
    local tries=0
    until take_picture "$shot" "$width" "$height" "$scale" &&
        "$FRAME_CHECK" "$OUTDIR/$shot.xwd" label --scale "$multiple" >"$OUTDIR/$shot.check" 2>&1
    do
        if [[ $COMPOSITOR != mutter ]] || ((++tries >= 5)); then
            cat "$OUTDIR/$shot.check" >&2
            fail "frame check failed"
        fi
    done
    sleep 0.2
    take_picture "$shot-later" "$width" "$height" "$scale"
    cmp -s "$OUTDIR/$shot.xwd" "$OUTDIR/$shot-later.xwd" && fail "the static does not move"
    return 0
}

take_picture() {
    if [[ $COMPOSITOR == mutter ]]; then
        attached_buffer "$@"
    else
        screenshot "$1"
        if [[ $COMPOSITOR == kwin_wayland && "$SHOT_WIDTH $SHOT_HEIGHT $SHOT_SCALE" != "$2 $3 $4.0" ]]
        then
            fail "kwin's screen is ${SHOT_WIDTH}x$SHOT_HEIGHT at scale $SHOT_SCALE, not ${2}x$3 at $4"
        fi
    fi
}

cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat"
}

# The two counts of present_probe: renderer presents, window surface updates.
read_counts() {
    od -An -tu8 -w16 "$RUN_DIR/counts" 2>/dev/null | awk '{print $1, $2}'
}

# Prints the size, scale and CPU the program takes over SECONDS_MEASURED, and checks the path
# it presents by: `shm` (neither of the probe's counts moves), or `renderer`.
measure() {
    local path=$1 shown=$2 ticks0 ticks1 start end renderer surface attaches0=0 attaches1=0
    ticks0=$(cpu_ticks)
    start=$(date +%s%N)
    [[ $COMPOSITOR == mutter ]] && attaches0=$(grep -c 'attach(wl_buffer@' "$STEM.stderr")
    sleep "$SECONDS_MEASURED"
    [[ $COMPOSITOR == mutter ]] && attaches1=$(grep -c 'attach(wl_buffer@' "$STEM.stderr")
    ticks1=$(cpu_ticks)
    end=$(date +%s%N)
    # mutter's debug lines count the presents: the frame callbacks of a headless mutter come
    # at the pace it draws at, not the program's.
    if [[ $COMPOSITOR == mutter ]]; then
        shown+=", $(awk -v n=$((attaches1 - attaches0)) -v ns=$((end - start)) \
            'BEGIN { printf "%.0f", n / (ns / 1e9) }') presents a second"
    fi
    read -r renderer surface < <(read_counts || echo 0 0)
    renderer=${renderer:-0}
    surface=${surface:-0}
    if [[ $path == shm ]]; then
        ((renderer == 0 && surface == 0)) ||
            fail "$renderer renderer presents and $surface surface updates: not shared memory"
    else
        ((renderer > 0)) || fail "no present went through the renderer"
    fi
    awk -v name="$NAME" -v shown="$shown" -v ticks=$((ticks1 - ticks0)) \
        -v hz="$(getconf CLK_TCK)" -v ns=$((end - start)) \
        'BEGIN { printf "%s: %s: %.1f %% of one core\n", name, shown,
            ticks / hz / (ns / 1e9) * 100 }'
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

# OUTPUT is WxH@S, the output's size in device pixels and its scale.
run_size_case() {
    local output=$1 path=$2 mode scale width height shown
    shift 2
    mode=${output%@*}
    scale=${output#*@}
    width=${mode%x*}
    height=${mode#*x}
    case $COMPOSITOR in
    sway) start_sway "$mode" "$scale" ;;
    kwin_wayland) start_kwin "$width" "$height" "$scale" ;;
    mutter)
        start_mutter "$width" "$height" "$scale"
        # What the client attaches and damages, on its stderr.
        set -- WAYLAND_DEBUG=client "$@"
        ;;
    esac
    start_program "$@"
    wait_for_window
    check_native
    local multiple=$(((width / 320) < (height / 240) ? width / 320 : height / 240))
    shown="${COMPOSITOR%_wayland} $mode at scale $scale, picture $((320 * multiple)) wide"
    [[ $COMPOSITOR == mutter ]] && shown+=", with Wayland's debug lines"
    measure "$path" "$shown"
    check_picture "${CASE//[@]/-at-}" "$width" "$height" "$scale"
    kill -TERM "$PROGRAM_PID"
    expect_exit 0
}

case $CASE in
gl-kwin-*)
    run_size_case "${CASE#gl-kwin-}" renderer TVSTATIC_PROBE_GL_NAME="Probe GPU"
    ;;
gl-*)
    run_size_case "${CASE#gl-}" renderer TVSTATIC_PROBE_GL_NAME="Probe GPU"
    ;;
kwin-*x*@* | mutter-*x*@*)
    run_size_case "${CASE#*-}" shm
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
    check_native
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
# Wayland's debug lines, asked for on mutter, are the only lines allowed there.
if grep -qv '^\[ *[0-9.]*\] ' "$STEM.stderr"; then
    fail "wrote to stderr"
fi
echo "$NAME: ok"
