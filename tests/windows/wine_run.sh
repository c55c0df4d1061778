# The Wine side of the scripts that run the Windows programs on private Xvfb screens, sourced
# after scripts/xvfb.sh by a script that sets WINESERVER, WORK_DIR, SCREEN_CHECK and log():
#   begin_wine_run NAME DIR STEM   begin_test_run, with an EXIT trap that also ends Wine and
#                                  removes the prefix
#   boot_wine_prefix LOG           boots a fresh prefix of its own, WINEPREFIX and the rest
#                                  exported
#   check_screen SCENE             the screen shows SCENE, as tests/windows/wine_screen_check
#                                  sees it in a screenshot
#   stop_x                         ends Wine, then the X server (Wine's explorer is a client)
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
