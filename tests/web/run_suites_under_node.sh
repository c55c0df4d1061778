#!/usr/bin/env bash
# Builds the headless unit and program suites as wasm (the web-suites preset) and runs them
# under node, so that the web build's own code paths (wasm SIMD128 and the plain forms, 32-bit
# pointers and sizes) pass the same fixed-seed checks as on Linux; the unit suite holds the web
# backend's parts that need no browser (tests/unit/web) too.
#
#   run_suites_under_node.sh SOURCE_DIR WORK_DIR
set -euo pipefail

SOURCE_DIR=$1
WORK_DIR=$2

# emcc cannot find its JavaScript modules without Debian's node folder.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$WORK_DIR"

start=$(date +%s%N)
cmake --preset web-suites -S "$SOURCE_DIR" -B "$WORK_DIR/build" >"$WORK_DIR/configure.log" 2>&1 ||
    { cat "$WORK_DIR/configure.log"; exit 1; }
cmake --build "$WORK_DIR/build" -j4 --target tvstatic_unit_tests tvstatic_program_tests \
    >"$WORK_DIR/build.log" 2>&1 || { cat "$WORK_DIR/build.log"; exit 1; }
echo "web-suites: configured and built in $((($(date +%s%N) - start) / 1000000)) ms"

# This emscripten's loader takes node's fetch for a browser's and cannot fetch a file path.
for suite in unit program; do
    echo "web-suites: $suite suite"
    node --no-experimental-fetch "$WORK_DIR/build/tvstatic_${suite}_tests.js" --gtest_brief=1
done
