#!/usr/bin/env bash
# Builds tvstatic.exe, tvstatic.scr and the check programs with the windows preset and runs
# them under Wine on private Xvfb screens:
#   1. a 320x240x16 screen: grey static with the band label, F1 shows the help, Escape exits 0;
#   2. the same screen: closing the window (WM_DELETE_WINDOW) exits 0, when a sender is given;
#   3. a 1024x768x24 screen without a 320x240 mode: the frames in the window covering it,
#      960x720 centred on black, exact, and still there a few seconds later (only the screen
#      saver's picture drifts); Escape exits 0 (the pacing's figures are printed);
#   4. the same screen with a 320x240 mode added: the mode is taken and restored on exit;
#   5. tvstatic.scr /s on the same screen: the same picture, drifting a pixel at a time within
#      the drift's reach of the centre over a run some steps long, no mode change; a 2-pixel
#      move of the pointer does not end it, a 20-pixel move, a click, a key and closing its window
#      (when a sender is given) each end it with 0;
#   6. tvstatic.scr /p: the preview host's checks (a child window at the host's client size,
#      gone with 0 with the host), no mode change; the scaled-down drawing, in process;
#   7. tvstatic.scr /c and no argument: the box, exit 0; /p, /p 0 and /x: a line saying what is
#      wrong, a box, exit 1, no mode change.
#
#   run_under_wine.sh SOURCE_DIR WORK_DIR SCREEN_CHECK WINESERVER [CLOSE_WINDOW]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine_run.sh"

read_arguments SOURCE_DIR WORK_DIR SCREEN_CHECK WINESERVER [CLOSE_WINDOW] -- "$@"

EXE=$WORK_DIR/build/tvstatic.exe
SAVER=$WORK_DIR/build/tvstatic.scr
PREVIEW_HOST=$WORK_DIR/build/tvstatic_preview_host.exe
DRAWING_CHECK=$WORK_DIR/build/tvstatic_picture_drawing_check.exe
begin_wine_run windows "$WORK_DIR" windows

log() { echo "windows: $*"; }

# start_program NAME [PROGRAM [ARGUMENT...]]: tvstatic.exe unless another program is given.
start_program() {
    local name=$1
    shift
    [ $# -eq 0 ] && set -- "$EXE"
    wine "$@" >"$WORK_DIR/$name.out" 2>"$WORK_DIR/$name.err" &
    PROGRAM_PID=$!
}

# The Windows C runtime ends its text lines with CR LF.
stderr_of() {
    tr -d '\r' <"$WORK_DIR/$1.err"
}

# Sends one input event to the running screen saver and expects it to end with 0.
expect_saver_ends_on() {
    local what=$1
    shift
    start_program "saver-$what" "$SAVER" /s
    wait_for_window "DirectX ju!" >/dev/null || fail "/s: no window appeared"
    sleep 1
    "$@"
    wait_for_program_exit 5
    [ "$EXIT_CODE" -eq 0 ] || fail "/s ended with $EXIT_CODE on $what"
    log "/s ends with 0 on $what"
}

# Runs tvstatic.scr with ARGUMENTS where it must show a box titled "TV Static" and end with
# WANT once Return closes the box; the screen keeps its size.
expect_saver_box() {
    local name=$1 want=$2
    shift 2
    start_program "$name" "$SAVER" "$@"
    wait_for_window "TV Static" >/dev/null || fail "tvstatic.scr $*: no box: $(stderr_of "$name")"
    sleep 0.3
    xdotool key Return
    wait_for_program_exit 10
    [ "$EXIT_CODE" -eq "$want" ] || fail "tvstatic.scr $* gave exit code $EXIT_CODE"
    [ "$(screen_size)" = 1024x768 ] || fail "tvstatic.scr $* changed the screen: $(screen_size)"
}

screen_size() {
    xwininfo -root 2>/dev/null | awk '/-geometry/ { sub(/\+.*/, "", $2); print $2 }'
}

mkdir -p "$WORK_DIR"

log "building tvstatic.exe"
(cd "$SOURCE_DIR" && cmake --preset windows -B "$WORK_DIR/build" -DTVSTATIC_BUILD_TESTS=ON \
    >"$WORK_DIR/configure.log" 2>&1) ||
    fail "configure failed: $(tail -n 20 "$WORK_DIR/configure.log")"
cmake --build "$WORK_DIR/build" >"$WORK_DIR/build.log" 2>&1 ||
    fail "build failed: $(grep -m 10 -E 'error|undefined' "$WORK_DIR/build.log")"
for built in "$EXE" "$SAVER" "$PREVIEW_HOST" "$DRAWING_CHECK"; do
    [ -f "$built" ] || fail "no $built"
done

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

# 3: no 320x240 mode, so SetDisplayMode fails and the frames go to a window over the screen.
start_xvfb 1024x768x24
log "run on 1024x768x24 without a 320x240 mode"
start_program nomode
wait_for_window "DirectX ju!" >/dev/null || fail "no window appeared: $(stderr_of nomode)"
sleep 0.5
check_screen label
log "the window, paced, takes $(cpu_share "$PROGRAM_PID") of one core (Wine's own threads included)"
# Past the first drift step: the program's picture keeps its place.
sleep 4
check_screen label
xdotool key Escape
wait_for_program_exit 15
[ "$EXIT_CODE" -eq 0 ] || fail "Escape in the window gave exit code $EXIT_CODE"
[ -s "$WORK_DIR/nomode.err" ] && fail "stderr not empty: $(stderr_of nomode)"

# 4: the same screen offering 320x240 as well; Wine switches to it and back.
if command -v xrandr >/dev/null; then
    xrandr --newmode 320x240 6.00 320 336 368 400 240 243 247 250 -hsync +vsync &&
        xrandr --addmode screen 320x240 || fail "could not add a 320x240 mode"
    log "run on 1024x768x24 with a 320x240 mode"
    start_program modeswitch
    for _ in $(seq 100); do
        [ "$(screen_size)" = 320x240 ] && break
        sleep 0.1
    done
    [ "$(screen_size)" = 320x240 ] || fail "the screen was not switched to 320x240"
    xdotool key Escape
    wait_for_program_exit 15
    [ "$EXIT_CODE" -eq 0 ] || fail "Escape gave exit code $EXIT_CODE"
    [ "$(screen_size)" = 1024x768 ] || fail "the mode was not restored: $(screen_size)"
else
    log "xrandr not found: mode restore not checked"
fi
stop_x

# 5: the screen saver full screen, on a screen that has the 320x240 mode to offer, which a
# screen saver never takes.
start_xvfb 1024x768x24
if command -v xrandr >/dev/null; then
    xrandr --newmode 320x240 6.00 320 336 368 400 240 243 247 250 -hsync +vsync &&
        xrandr --addmode screen 320x240 || fail "could not add a 320x240 mode"
fi
log "tvstatic.scr /s"
start_program saver "$SAVER" /s
wait_for_window "DirectX ju!" >/dev/null || fail "/s: no window appeared: $(stderr_of saver)"
sleep 0.5
watch_drift 10
[ "$(screen_size)" = 1024x768 ] || fail "/s changed the screen: $(screen_size)"
xdotool mousemove_relative 2 0
sleep 0.5
xdotool mousemove_relative -- -2 2
sleep 0.5
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "/s ended on a 2-pixel move"
xdotool mousemove_relative 20 0
wait_for_program_exit 5
[ "$EXIT_CODE" -eq 0 ] || fail "/s ended with $EXIT_CODE on a 20-pixel move"
log "/s ends with 0 on a 20-pixel move, not on 2 pixels"
expect_saver_ends_on "a click" xdotool click 1
expect_saver_ends_on "F1" xdotool key F1
expect_saver_ends_on "a letter" xdotool key a
if [ -n "$CLOSE_WINDOW" ]; then
    close_saver_window() { "$CLOSE_WINDOW" "$(find_window "DirectX ju!")"; }
    expect_saver_ends_on "closing its window" close_saver_window
fi
[ "$(screen_size)" = 1024x768 ] || fail "the screen is not as it was: $(screen_size)"

# 6: the preview, inside the host's window.
log "tvstatic.scr /p in the preview host"
WINEPATH_SAVER=$(winepath -w "$SAVER" 2>/dev/null)
wine "$PREVIEW_HOST" "$WINEPATH_SAVER" >"$WORK_DIR/preview.out" 2>&1 ||
    fail "the preview: $(tr -d '\r' <"$WORK_DIR/preview.out")"
tr -d '\r' <"$WORK_DIR/preview.out" | sed 's/^/windows: preview: /'
[ "$(screen_size)" = 1024x768 ] || fail "/p changed the screen: $(screen_size)"
wine "$DRAWING_CHECK" >"$WORK_DIR/drawing.out" 2>&1 ||
    fail "the picture's drawing: $(tr -d '\r' <"$WORK_DIR/drawing.out")"
tr -d '\r' <"$WORK_DIR/drawing.out" | sed 's/^/windows: drawing: /'

# 7: the settings box, and arguments that are refused.
log "tvstatic.scr /c, no argument, bad arguments"
expect_saver_box settings 0 /c
expect_saver_box no-argument 0
expect_saver_box p-alone 1 /p
stderr_of p-alone | grep -qx "tvstatic.scr: /p needs the preview window's handle" ||
    fail "/p alone: $(stderr_of p-alone)"
expect_saver_box p-zero 1 /p 0
stderr_of p-zero | grep -q "^tvstatic.scr: /p needs the preview window's handle, not \"0\"" ||
    fail "/p 0: $(stderr_of p-zero)"
expect_saver_box unknown 1 /x
stderr_of unknown | grep -q '^tvstatic.scr: unknown argument "/x"' || fail "/x: $(stderr_of unknown)"
stop_x

log "all passed"
