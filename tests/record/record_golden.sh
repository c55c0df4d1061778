#!/usr/bin/env bash
# Runs tvstatic-record on a table of runs and compares the SHA-256 of each output, and its exit
# code, with the values recorded from the x86-64 build. Every build has to make exactly these
# bytes, whatever its processor and vector path: the frames, the clock, the keys, the trace and
# the encoders all come out the same. A change that is meant to change the frames changes this
# table too (record a run's hash with `tvstatic-record ARGS | sha256sum`).
#
#   record_golden.sh RECORDER WORKDIR
#
# RECORDER is the recorder as tests start it (under the emulator in a cross build).
set -euo pipefail

RECORDER=$1
WORKDIR=$2
# The runs start in a folder of their own.
[[ $RECORDER != */* ]] || RECORDER=$(cd "$(dirname "$RECORDER")" && pwd)/$(basename "$RECORDER")

# name | exit code | SHA-256 | arguments. A run that writes out.* in its folder is hashed by
# that file, any other by its standard output.
RUNS=(
    "raw frames|0|74d4768dbed890639d07c1aa585c31fdb78115023bd842cd7d09207864a9fbd6|--seed 1 --frames 30 --raw -"
    "Y4M with help, band, auto search and both panels|0|31d9c07e9a65a50340373997d34f2b82bac356d0915572f78b5b5ad8de6f2a67|--seed 7 --frames 600 --key 40:F1 --key 100:F1 --key 130:F2 --key 190:F3 --key 420:F4 --key 480:F5 --key 540:F4 -o -"
    "trace of an auto search and a band change|0|62c54a3e4b8b6ff13bd51aee07ae21464e82dd2cd510231f713dace57f89c3b4|--seed 3 --frames 240 --at 0.5:F3 --key 200:F2 --trace"
    "frames over the clock's wrap|0|c2cdc1b0a3f50da9ac254739f6af460aceeaa5c6a09a563a1a0eb77ff2778ad7|--seed 9 --clock-start 4294967000 --frames 120 --raw -"
    "trace over the clock's wrap|0|b656ac71a0529603b6f0baba6d4c15fdca6e7de87406c466d4405c83505eb995|--seed 9 --clock-start 4294967000 --frames 120 --trace"
    "failed lock|2|ceaae3bd8678c99756170a83073526040dd0338c7addbbdcb328e827ff9f176c|--seed 11 --frames 40 --fail-lock 20 --raw -"
    "Escape|0|6b7241aea54da6be05cfe255b0326872639554cbc3ee5a0695ea409d94d153d8|--seed 2 --frames 50 --key 20:ESC --raw -"
    "GIF of both panels, scaled|0|f8bfe6585d0b3674e7eb2ba24b0369578c496ffd4cbe2fc6e16b6297cef7320f|--seed 5 --frames 90 --key 10:F4 --key 50:F5 --scale 2 -o out.gif"
    "PNG of the help screen, scaled|0|0dea3bf8a3f0f35f79975ffba8a220d1c457dedbe4a0d6afec7fddb59fa03a14|--seed 12 --frames 5 --key 0:F1 --key 2:F2 --scale 3 -o out.png"
)

failures=0
for run in "${RUNS[@]}"; do
    IFS='|' read -r name want_rc want_hash args <<<"$run"
    read -ra words <<<"$args"
    dir=$WORKDIR/run
    rm -rf "$dir"
    mkdir -p "$dir"
    rc=0
    (cd "$dir" && "$RECORDER" "${words[@]}" >stdout 2>stderr </dev/null) || rc=$?
    outputs=("$dir"/out.*)
    if [[ -e ${outputs[0]} ]]; then
        hashed=${outputs[0]}
    else
        hashed=$dir/stdout
    fi
    hash=$(sha256sum <"$hashed" | cut -d ' ' -f 1)
    if [[ $rc -ne $want_rc || $hash != "$want_hash" ]]; then
        echo "record golden: FAIL: $name (tvstatic-record $args): exit $rc, SHA-256 $hash;" \
            "expected exit $want_rc, $want_hash; stderr: $(head -c 500 "$dir/stderr")" >&2
        failures=$((failures + 1))
    else
        echo "record golden: $name: ok"
    fi
done
[[ $failures -eq 0 ]] || exit 1
echo "record golden: all ${#RUNS[@]} runs as recorded"
