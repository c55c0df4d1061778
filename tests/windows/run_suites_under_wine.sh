#!/usr/bin/env bash
# Builds the headless unit and program suites for Windows (the windows-suites preset: mingw-w64,
# the program on the stand-in) and runs them under Wine, so that the Windows build's own vector
# paths and start-up pass the same fixed-seed checks as on Linux: both suites on the paths the
# processor offers, then both once more forced onto each path of tests/support/vector_paths.def.
# A forced path this Linux processor has (its flags in /proc/cpuinfo) must skip no more tests
# than the suite does unforced: Wine hands the processor through, so a suite skipped there means
# the Windows build lacks the path.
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

# Console programs: no X screen is needed. Prints the suite's summary lines.
run_suite() {
    local name=$1 output
    shift
    log "$name"
    output=$(env -u DISPLAY "$@" --gtest_brief=1 2>&1) || {
        echo "$output"
        fail "$name under Wine"
    }
    grep -E '^\[  (PASSED|SKIPPED) ' <<<"$output"
    SKIPPED=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?.*/\1/p' <<<"$output")
    SKIPPED=${SKIPPED:-0}
}

# The processor flags a forced path needs, as noise/vector_paths.cpp probes them.
path_flags() {
    case $1 in
    sse2) echo sse2 ;;
    avx2) echo avx2 ;;
    avx512) echo avx512f avx512bw ;;
    esac
}

has_flags() {
    local flag
    for flag in "$@"; do
        grep -qw "$flag" /proc/cpuinfo || return 1
    done
}

suites=(tvstatic_unit_tests tvstatic_program_tests)
declare -A unforced_skips
for suite in "${suites[@]}"; do
    run_suite "$suite" wine "$WORK_DIR/build/$suite.exe"
    unforced_skips[$suite]=$SKIPPED
done
paths=$(sed -n 's/^VECTOR_PATH(.*, *\([a-z0-9]*\))$/\1/p' \
    "$SOURCE_DIR/tests/support/vector_paths.def")
[ -n "$paths" ] || fail "no paths in vector_paths.def"
for path in $paths; do
    # The wasm and ARM builds' paths are not in a Windows build.
    case $path in simd128 | neon) continue ;; esac
    for suite in "${suites[@]}"; do
        run_suite "$suite on the $path paths" env TVSTATIC_TEST_FORCE_PATHS="$path" \
            wine "$WORK_DIR/build/$suite.exe"
        # shellcheck disable=SC2046 # one flag a word
        if [ "$SKIPPED" -gt "${unforced_skips[$suite]}" ] && has_flags $(path_flags "$path"); then
            fail "$suite skipped tests on the $path paths, which this processor has"
        fi
    done
done
log "all passed"
