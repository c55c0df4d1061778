#!/usr/bin/env bash
# Builds tvstatic.exe with the windows preset and runs it under Wine on private Xvfb screens:
#   1. a 320x240x16 screen: grey static with the band label, F1 shows the help, Escape exits 0;
#   2. the same screen: closing the window (WM_DELETE_WINDOW) exits 0, when a sender is given;
#   3. a 640x480x24 screen without a 320x240 mode: the set-up failure box shows, stderr names
#      the display mode, Return closes the box and the exit code is 1;
#   4. the same screen with a 320x240 mode added: the mode is taken and restored on exit.
#
#   run_under_wine.sh SOURCE_DIR WORK_DIR SCREEN_CHECK WINESERVER [CLOSE_WINDOW]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine_run.sh"

read_arguments SOURCE_DIR WORK_DIR SCREEN_CHECK WINESERVER [CLOSE_WINDOW] -- "$@"

EXE=$WORK_DIR/build/tvstatic.exe
begin_wine_run windows "$WORK_DIR" windows

log() { echo "windows: $*"; }

start_program() {
    wine "$EXE" >"$WORK_DIR/$1.out" 2>"$WORK_DIR/$1.err" &
    PROGRAM_PID=$!
}

screen_size() {
    xwininfo -root 2>/dev/null | awk '/-geometry/ { sub(/\+.*/, "", $2); print $2 }'
}

mkdir -p "$WORK_DIR"

log "building tvstatic.exe"
(cd "$SOURCE_DIR" && cmake --preset windows -B "$WORK_DIR/build" >"$WORK_DIR/configure.log" 2>&1) ||
    fail "configure failed: $(tail -n 20 "$WORK_DIR/configure.log")"
cmake --build "$WORK_DIR/build" >"$WORK_DIR/build.log" 2>&1 ||
    fail "build failed: $(grep -m 10 -E 'error|undefined' "$WORK_DIR/build.log")"
[ -f "$EXE" ] || fail "no $EXE"

log "booting a fresh Wine prefix"
boot_wine_prefix "$WORK_DIR/wineboot.log"

# 1 and 2: a screen that is the program's mode, so that xwd gives its words unchanged.
start_xvfb 320x240x16
log "run on 320x240x16"
start_program run
wait_for_window "DirectX ju!" >/dev/null || fail "no window appeared"
sleep 0.5
check_screen label
xdotool key F1
sleep 0.3
check_screen help
xdotool key Escape
wait_for_program_exit 15
[ "$EXIT_CODE" -eq 0 ] || fail "Escape gave exit code $EXIT_CODE"
[ -s "$WORK_DIR/run.err" ] && fail "stderr not empty: $(cat "$WORK_DIR/run.err")"

if [ -n "$CLOSE_WINDOW" ]; then
    log "closing the window"
    start_program close
    wait_for_window "DirectX ju!" >/dev/null || fail "no window appeared"
    sleep 0.3
    "$CLOSE_WINDOW" "$(find_window "DirectX ju!")" || fail "could not send WM_DELETE_WINDOW"
    wait_for_program_exit 15
    [ "$EXIT_CODE" -eq 0 ] || fail "closing the window gave exit code $EXIT_CODE"
fi
stop_x

# 3: no 320x240 mode, so SetDisplayMode fails.
start_xvfb 640x480x24
log "run on 640x480x24 without a 320x240 mode"
start_program nomode
wait_for_window "tvstatic" >/dev/null || fail "no message box appeared: $(cat "$WORK_DIR/nomode.err")"
sleep 0.5
check_screen box
xdotool key Return
wait_for_program_exit 15
[ "$EXIT_CODE" -eq 1 ] || fail "a missing display mode gave exit code $EXIT_CODE"
# The Windows C runtime ends its text lines with CR LF.
tr -d '\r' <"$WORK_DIR/nomode.err" | grep -qx "tvstatic: cannot set the display mode 320 x 240 x 16" ||
    fail "stderr: $(cat "$WORK_DIR/nomode.err")"

# 4: the same screen offering 320x240 as well; Wine switches to it and back.
if command -v xrandr >/dev/null; then
    xrandr --newmode 320x240 6.00 320 336 368 400 240 243 247 250 -hsync +vsync &&
        xrandr --addmode screen 320x240 || fail "could not add a 320x240 mode"
    log "run on 640x480x24 with a 320x240 mode"
    start_program modeswitch
    for _ in $(seq 100); do
        [ "$(screen_size)" = 320x240 ] && break
        sleep 0.1
    done
    [ "$(screen_size)" = 320x240 ] || fail "the screen was not switched to 320x240"
    xdotool key Escape
    wait_for_program_exit 15
    [ "$EXIT_CODE" -eq 0 ] || fail "Escape gave exit code $EXIT_CODE"
    [ "$(screen_size)" = 640x480 ] || fail "the mode was not restored: $(screen_size)"
else
    log "xrandr not found: mode restore not checked"
fi
stop_x

log "all passed"
