#!/usr/bin/env bash
# Builds the page with the web preset into WORK_DIR (the page people get, its build without
# SIMD, the standalone file, and the same page with the test-only fault switch), installs
# playwright-core and puppeteer-core from the lockfile when it changed, and runs the browser
# tests under node --test: in Debian's Chromium, and in Firefox ESR and WebKitGTK.
#
#   run_web.sh SOURCE_DIR WORK_DIR RECORDER
set -euo pipefail

SOURCE_DIR=$1
WORK_DIR=$2
RECORDER=$3
TESTS_DIR=$SOURCE_DIR/tests/web

# emcc cannot find its JavaScript modules without Debian's node folder.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$WORK_DIR"

start=$(date +%s%N)
cmake --preset web -S "$SOURCE_DIR" -B "$WORK_DIR/build" \
    -DTVSTATIC_WEB_SITE_DIR="$WORK_DIR/site" \
    -DTVSTATIC_WEB_FAULT_SITE_DIR="$WORK_DIR/fault-site" >"$WORK_DIR/configure.log" 2>&1 ||
    { cat "$WORK_DIR/configure.log"; exit 1; }
cmake --build "$WORK_DIR/build" -j4 >"$WORK_DIR/build.log" 2>&1 ||
    { cat "$WORK_DIR/build.log"; exit 1; }
echo "web: configured and built in $((($(date +%s%N) - start) / 1000000)) ms"

# npm ci starts from an empty node_modules every time; the stamp saves that when the lockfile
# is the one installed last.
stamp=$TESTS_DIR/node_modules/.installed-package-lock.json
if ! cmp -s "$TESTS_DIR/package-lock.json" "$stamp"; then
    start=$(date +%s%N)
    (cd "$TESTS_DIR" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
    cp "$TESTS_DIR/package-lock.json" "$stamp"
    echo "web: npm ci in $((($(date +%s%N) - start) / 1000000)) ms"
fi

mkdir -p "$WORK_DIR/screenshots"
cd "$TESTS_DIR"
start=$(date +%s%N)
TVSTATIC_SOURCE=$SOURCE_DIR TVSTATIC_WEB_SITE=$WORK_DIR/site TVSTATIC_WEB_FAULT_SITE=$WORK_DIR/fault-site \
    TVSTATIC_RECORD=$RECORDER TVSTATIC_WEB_OUTPUT=$WORK_DIR/screenshots \
    node --test fit.test.mjs page.test.mjs layout.test.mjs touch.test.mjs offline.test.mjs \
    options.test.mjs \
    engines.test.mjs
echo "web: the browser tests in $((($(date +%s%N) - start) / 1000000)) ms"
