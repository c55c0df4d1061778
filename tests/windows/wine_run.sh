# The Wine side of the scripts that run the Windows programs on private Xvfb screens, sourced
# after scripts/xvfb.sh by a script that sets WINESERVER, WORK_DIR, SCREEN_CHECK, SOURCE_DIR and
# log():
#   begin_wine_run NAME DIR STEM   begin_test_run, with an EXIT trap that also ends Wine and
#                                  removes the prefix
#   boot_wine_prefix LOG           boots a fresh prefix of its own, WINEPREFIX and the rest
#                                  exported
#   check_screen SCENE             the screen shows SCENE, as tests/windows/wine_screen_check
#                                  sees it in a screenshot
#   stop_x                         ends Wine, then the X server (Wine's explorer is a client)
#   watch_drift SECONDS            the full-screen saver's picture drifts, a pixel at a time
PREFIX_ROOT=""

end_wine_run() {
    if [ -n "$PREFIX_ROOT" ]; then
        "$WINESERVER" -k >/dev/null 2>&1
        "$WINESERVER" -w >/dev/null 2>&1
    fi
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
    stop_private_xvfb
    [ -n "$PREFIX_ROOT" ] && rm -rf "$PREFIX_ROOT"
}

begin_wine_run() {
    begin_test_run "$@"
    trap end_wine_run EXIT
}

stop_x() {
    "$WINESERVER" -k >/dev/null 2>&1
    "$WINESERVER" -w >/dev/null 2>&1
    stop_private_xvfb
}

boot_wine_prefix() {
    PREFIX_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/tvstatic-wine.XXXXXX")
    export WINEPREFIX=$PREFIX_ROOT/prefix
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
    env -u DISPLAY wineboot --init >"$1" 2>&1 || fail "wineboot failed: $(cat "$1")"
    # The boot's desktop process has no display; it must be gone before the first run, or that
    # run gets no window at all.
    "$WINESERVER" -k >/dev/null 2>&1
    "$WINESERVER" -w >/dev/null 2>&1
}

# Takes screenshots until the checker accepts one (a shot can fall between two frames'
# presents), at most three.
check_screen() {
    local scene=$1 shot
    for attempt in 1 2 3; do
        shot=$WORK_DIR/$scene.xwd
        xwd -root -silent >"$shot" || fail "xwd failed"
        if "$SCREEN_CHECK" "$scene" "$shot"; then
            return 0
        fi
        log "$scene: attempt $attempt rejected"
        sleep 0.3
    done
    fail "the screen does not show the $scene scene (last shot: $shot)"
}

# The full-screen saver's picture over about SECONDS: every shot shows it whole (wine_screen_check
# with drift), it moves at least once, and between two shots too close together for a second
# step each move is of one pixel. Shots further apart (a busy machine) are printed, not judged.
watch_drift() {
    local seconds=$1 start shot_at previous_at="" offset previous="" moves=0 taken=0 output
    local x y px py step apart step_ms
    # The drift's step, as platform/present_core.h has it.
    step_ms=$(sed -n 's/.*DRIFT_STEP_MILLISECONDS = \([0-9]*\);/\1/p' \
        "$SOURCE_DIR/src/platform/present_core.h")
    [ -n "$step_ms" ] || fail "no DRIFT_STEP_MILLISECONDS in present_core.h"
    start=$(date +%s%N)
    while [ $(($(date +%s%N) - start)) -lt $((seconds * 1000000000)) ]; do
        offset=""
        for attempt in 1 2 3; do
            shot_at=$(date +%s%N)
            xwd -root -silent >"$WORK_DIR/drift.xwd" || fail "xwd failed"
            if output=$("$SCREEN_CHECK" label "$WORK_DIR/drift.xwd" drift); then
                offset=$(sed -n 's/^offset //p' <<<"$output")
                break
            fi
            log "drift: shot $attempt rejected"
            sleep 0.2
        done
        [ -n "$offset" ] || fail "/s: the picture is not whole within the drift's reach: $output"
        taken=$((taken + 1))
        if [ -n "$previous" ] && [ "$offset" != "$previous" ]; then
            moves=$((moves + 1))
            read -r x y <<<"$offset"
            read -r px py <<<"$previous"
            step=$(((x - px) * (x - px) + (y - py) * (y - py)))
            apart=$(((shot_at - previous_at) / 1000000))
            log "drift: ($previous) to ($offset), shots $apart ms apart"
            if [ "$apart" -lt $((step_ms - 500)) ]; then
                [ "$step" -eq 1 ] ||
                    fail "/s: the picture moved from ($previous) to ($offset) in one step"
            else
                log "drift: shots too far apart for one step: not judged"
            fi
        fi
        previous=$offset
        previous_at=$shot_at
        sleep 0.5
    done
    [ "$moves" -gt 0 ] || fail "/s: the picture stood at ($previous) in all $taken shots"
    log "/s: $taken shots, $moves moves of the picture, last at ($previous)"
}
