#!/usr/bin/env bash
# Builds the headless unit and program suites for Windows (the windows-suites preset: mingw-w64,
# the program on the stand-in) and runs them under Wine, so that the Windows build's own vector
# paths and start-up pass the same fixed-seed checks as on Linux: the unit suite, the program
# suite on the paths the processor offers, and the program suite once more on the plain paths.
#
#   run_suites_under_wine.sh SOURCE_DIR WORK_DIR WINESERVER
set -uo pipefail

SOURCE_DIR=$1
WORK_DIR=$2
WINESERVER=$3

log() { echo "windows-suites: $*"; }
fail() {
    echo "windows-suites: FAIL: $*" >&2
    exit 1
}

mkdir -p "$WORK_DIR"
# A prefix of our own, kept between runs: making one takes several seconds.
export WINEPREFIX=$WORK_DIR/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
trap '"$WINESERVER" -k >/dev/null 2>&1; "$WINESERVER" -w >/dev/null 2>&1' EXIT

start=$(date +%s%N)
cmake --preset windows-suites -S "$SOURCE_DIR" -B "$WORK_DIR/build" >"$WORK_DIR/configure.log" 2>&1 ||
    { cat "$WORK_DIR/configure.log"; fail "configure"; }
cmake --build "$WORK_DIR/build" -j4 --target tvstatic_unit_tests tvstatic_program_tests \
    >"$WORK_DIR/build.log" 2>&1 || { cat "$WORK_DIR/build.log"; fail "build"; }
log "configured and built in $((($(date +%s%N) - start) / 1000000)) ms"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    env -u DISPLAY wineboot --init >"$WORK_DIR/wineboot.log" 2>&1 ||
        fail "wineboot failed: $(cat "$WORK_DIR/wineboot.log")"
fi

# Console programs: no X screen is needed.
run_suite() {
    local name=$1
    shift
    log "$name"
    env -u DISPLAY "$@" --gtest_brief=1 || fail "$name under Wine"
}
run_suite "unit suite" wine "$WORK_DIR/build/tvstatic_unit_tests.exe"
run_suite "program suite" wine "$WORK_DIR/build/tvstatic_program_tests.exe"
run_suite "program suite, plain paths" env TVSTATIC_TEST_FORCE_PATHS=plain \
    wine "$WORK_DIR/build/tvstatic_program_tests.exe"
log "all passed"
