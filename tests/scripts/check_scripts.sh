#!/usr/bin/env bash
# Checks the helper scripts against stand-ins for the system tools they call, so that nothing
# is installed and no benchmark is run.
#
#   check_scripts.sh CASE SOURCE_DIR
#
# CASE: deps   scripts/deps.sh: which packages each mode asks for, the exact apt-get line it
#              prints without root, and the apt-get calls it makes as root or through sudo
#              (dpkg-query, dpkg, id, sudo and apt-get are stand-ins on PATH), and the arm64
#              architecture added to dpkg before an arm64 package is installed
#       bench  scripts/bench.sh: one line and exit 1 for a filter that matches nothing and a
#              core that does not exist; a report for a good run (the benchmark binary is a
#              stand-in)
#       xvfb   scripts/xvfb.sh's read_arguments, as the heads of the test scripts call it:
#              arguments in their places, an optional one, the usage line and exit 2
# The stand-ins' bodies are single-quoted on purpose: they expand when the stand-ins run.
# shellcheck disable=SC2016
set -euo pipefail

CASE=$1
SOURCE_DIR=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tvstatic-scripts.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAKE=$WORK/bin
mkdir -p "$FAKE"

fail() {
    echo "scripts $CASE: FAIL: $*" >&2
    exit 1
}

# Runs a script with the stand-ins first on PATH; sets rc, and leaves its output in
# $WORK/stdout and $WORK/stderr.
run_script() {
    rc=0
    env PATH="$FAKE:$PATH" "$@" >"$WORK/stdout" 2>"$WORK/stderr" || rc=$?
}

fake() {
    printf '#!/usr/bin/env bash\n%s\n' "$2" >"$FAKE/$1"
    chmod +x "$FAKE/$1"
}

case $CASE in
deps)
    # dpkg-query answers from FAKE_STATUS: "name=ii name=rc ..."; unknown names are not
    # installed, as with the real one.
    fake dpkg-query 'package=${!#}
for entry in $FAKE_STATUS; do
    [[ ${entry%%=*} == "$package" ]] && { printf "%s " "${entry#*=}"; exit 0; }
done
echo "dpkg-query: no packages found matching $package" >&2
exit 1'
    fake id '[[ $1 == -u ]] && echo "$FAKE_UID"'
    fake sudo '[[ $1 == -n ]] && shift
[[ $FAKE_SUDO == yes ]] || exit 1
[[ $1 == true ]] && exit 0
echo "sudo $*" >>"$FAKE_LOG"
"$@"'
    fake apt-get 'echo "apt-get $*" >>"$FAKE_LOG"'
    # dpkg knows the foreign architectures in FAKE_FOREIGN and logs what it is asked to change.
    fake dpkg 'if [[ $1 == --print-foreign-architectures ]]; then
    for architecture in $FAKE_FOREIGN; do echo "$architecture"; done
else
    echo "dpkg $*" >>"$FAKE_LOG"
fi'
    export FAKE_LOG=$WORK/apt.log FAKE_FOREIGN=""

    RUN_LIST="cmake g++ ninja-build pkg-config libsdl2-dev libwayland-dev"
    ALL_RUN_INSTALLED="cmake=ii g++=ii ninja-build=ii pkg-config=ii libsdl2-dev=ii libwayland-dev=ii"

    # mode | dpkg status | uid | sudo | exit | what the missing list must be (exact, or
    # "test": the run list first, then the test tools) | apt-get calls
    while IFS='|' read -r mode status uid sudo want_rc want_missing want_calls; do
        [[ -n $mode ]] || continue
        args=()
        [[ $mode == - ]] || args=("$mode")
        rm -f "$FAKE_LOG"
        touch "$FAKE_LOG"
        FAKE_STATUS=$status FAKE_UID=$uid FAKE_SUDO=$sudo \
            run_script bash "$SOURCE_DIR/scripts/deps.sh" "${args[@]}"
        label="mode '$mode', status '$status', uid $uid, sudo $sudo"
        [[ $rc -eq $want_rc ]] || fail "$label: exit $rc, expected $want_rc: $(cat "$WORK/stderr")"
        [[ ! -s $WORK/stdout ]] || fail "$label: wrote to stdout"
        calls=$(cat "$FAKE_LOG")
        case $want_rc in
        0)
            [[ $want_missing == none ]] && [[ -s $WORK/stderr ]] &&
                fail "$label: said something: $(cat "$WORK/stderr")"
            ;;
        1)
            [[ $(wc -l <"$WORK/stderr") -eq 2 ]] ||
                fail "$label: stderr is not two lines: $(cat "$WORK/stderr")"
            line=$(sed -n 2p "$WORK/stderr")
            # The whole test list has arm64 packages, whose architecture dpkg lacks here.
            add="dpkg --add-architecture arm64 && "
            if [[ $want_missing == test ]]; then
                [[ $line == "deps.sh: as root, run: $add"* ]] ||
                    fail "$label: the arm64 architecture is not added first: $line"
                line=${line/"$add"/}
            fi
            prefix="deps.sh: as root, run: apt-get update && apt-get install -y --no-install-recommends "
            [[ $line == "$prefix"* ]] || fail "$label: no apt-get line: $line"
            missing=${line#"$prefix"}
            [[ $(sed -n 1p "$WORK/stderr") == "deps.sh: these packages are missing: $missing" ]] ||
                fail "$label: the first line does not list $missing"
            ;;
        2)
            [[ $(wc -l <"$WORK/stderr") -eq 1 ]] ||
                fail "$label: stderr is not one line: $(cat "$WORK/stderr")"
            ;;
        esac
        if [[ $want_rc -eq 1 ]]; then
            if [[ $want_missing == test ]]; then
                [[ "$missing " == "$RUN_LIST "* ]] ||
                    fail "$label: the test list does not start with the run list: $missing"
                for tool in libgtest-dev libbenchmark-dev xvfb xdotool imagemagick libpng-dev \
                    ffmpeg clang g++-mingw-w64-x86-64 wine lintian g++-aarch64-linux-gnu qemu-user \
                    libsdl2-dev:arm64 libgtest-dev:arm64; do
                    [[ " $missing " == *" $tool "* ]] || fail "$label: $tool not asked for"
                done
                [[ $(tr ' ' '\n' <<<"$missing" | sort | uniq -d) == "" ]] ||
                    fail "$label: a package is asked for twice: $missing"
                test_list=$missing
            else
                [[ $missing == "$want_missing" ]] ||
                    fail "$label: asks for '$missing', expected '$want_missing'"
            fi
        fi
        want_calls=${want_calls//;/$'\n'}
        [[ $calls == "$want_calls" ]] ||
            fail "$label: apt-get calls:"$'\n'"$calls"$'\n'"expected:"$'\n'"$want_calls"
    done <<EOF
run|$ALL_RUN_INSTALLED|1000|no|0|none|
run||1000|no|1|$RUN_LIST|
run|cmake=ii g++=ii ninja-build=ii pkg-config=ii libsdl2-dev=rc libwayland-dev=ii|1000|no|1|libsdl2-dev|
run|cmake=ii g++=ii ninja-build=ii pkg-config=ii libsdl2-dev=un libwayland-dev=ii|1000|no|1|libsdl2-dev|
test||1000|no|1|test|
-||1000|no|1|test|
runn|$ALL_RUN_INSTALLED|1000|no|2|none|
run|cmake=ii g++=ii ninja-build=ii pkg-config=ii libwayland-dev=ii|0|no|0|some|apt-get update -qq;apt-get install -y -q --no-install-recommends libsdl2-dev
run|cmake=ii g++=ii ninja-build=ii pkg-config=ii libwayland-dev=ii|1000|yes|0|some|sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq;apt-get update -qq;sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends libsdl2-dev;apt-get install -y -q --no-install-recommends libsdl2-dev
EOF
    # With the run packages there, the test mode asks for the test tools alone.
    FAKE_STATUS=$ALL_RUN_INSTALLED FAKE_UID=1000 FAKE_SUDO=no \
        run_script bash "$SOURCE_DIR/scripts/deps.sh" test
    line=$(sed -n 2p "$WORK/stderr")
    [[ $rc -eq 1 && " $line " == *" ffmpeg "* ]] || fail "test mode: exit $rc, $line"
    for package in $RUN_LIST; do
        [[ " $line " != *" $package "* ]] || fail "test mode asks for $package, which is there"
    done

    # As root, with one package of the test list missing: the arm64 architecture is added before
    # the update, once, only for an arm64 package and only where dpkg does not have it yet.
    # missing | foreign architectures | apt-get and dpkg calls
    install="apt-get install -y -q --no-install-recommends"
    while IFS='|' read -r absent foreign want_calls; do
        status=""
        for package in $test_list; do
            [[ $package == "$absent" ]] || status+="$package=ii "
        done
        rm -f "$FAKE_LOG"
        touch "$FAKE_LOG"
        FAKE_STATUS=$status FAKE_FOREIGN=$foreign FAKE_UID=0 FAKE_SUDO=no \
            run_script bash "$SOURCE_DIR/scripts/deps.sh" test
        label="test mode as root, $absent missing, foreign architectures '$foreign'"
        [[ $rc -eq 0 ]] || fail "$label: exit $rc: $(cat "$WORK/stderr")"
        want_calls=${want_calls//;/$'\n'}
        [[ $(cat "$FAKE_LOG") == "$want_calls" ]] ||
            fail "$label: calls:"$'\n'"$(cat "$FAKE_LOG")"$'\n'"expected:"$'\n'"$want_calls"
    done <<EOF
libsdl2-dev:arm64||dpkg --add-architecture arm64;apt-get update -qq;$install libsdl2-dev:arm64
libsdl2-dev:arm64|i386 arm64|apt-get update -qq;$install libsdl2-dev:arm64
xvfb||apt-get update -qq;$install xvfb
EOF
    ;;
bench)
    # A benchmark binary that knows two benchmarks, lists them under a filter, and writes a
    # report of medians and deviations like Google Benchmark's.
    fake tvstatic-bench 'filter=. out=
for arg; do
    case $arg in
    --benchmark_filter=*) filter=${arg#*=} ;;
    --benchmark_out=*) out=${arg#*=} ;;
    esac
done
names=$(printf "%s\n" BM_RenderFrame/default BM_MemcpyFrame | grep -E -- "$filter" || true)
if [[ " $* " == *" --benchmark_list_tests "* ]]; then
    [[ -n $names ]] && echo "$names"
    exit 0
fi
{
    echo "{\"context\": {\"num_cpus\": 2}, \"benchmarks\": ["
    sep=
    for name in $names; do
        for kind in median stddev; do
            echo "$sep{\"name\": \"${name}_$kind\", \"run_name\": \"$name\","
            echo " \"aggregate_name\": \"$kind\", \"real_time\": 2000, \"time_unit\": \"ns\"}"
            sep=,
        done
    done
    echo "]}"
} >"$out"'
    bench=$FAKE/tvstatic-bench
    # The first core this process may run on.
    cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')

    # filter | cpu | exit | what the one line on stderr starts with
    while IFS='|' read -r filter cpu want_rc want_line; do
        BENCH_FILTER=$filter BENCH_CPU=$cpu BENCH_REPETITIONS=2 run_script sh \
            "$SOURCE_DIR/scripts/bench.sh" "$bench"
        label="BENCH_FILTER=$filter BENCH_CPU=$cpu"
        [[ $rc -eq $want_rc ]] || fail "$label: exit $rc, expected $want_rc: $(cat "$WORK/stderr")"
        [[ $(wc -l <"$WORK/stderr") -eq 1 && $(cat "$WORK/stderr") == "$want_line"* ]] ||
            fail "$label: stderr is not one line starting '$want_line': $(cat "$WORK/stderr")"
        [[ ! -s $WORK/stdout ]] || fail "$label: wrote to stdout: $(cat "$WORK/stdout")"
    done <<EOF
NoSuchBenchmark|$cpu|1|bench.sh: BENCH_FILTER=NoSuchBenchmark matches no benchmark
.|4096|1|bench.sh: BENCH_CPU=4096 is no CPU this process may run on
.|x|1|bench.sh: BENCH_CPU=x is no CPU this process may run on
EOF

    # A good run: both medians, and the frame's ratio to the memcpy floor.
    BENCH_CPU=$cpu BENCH_REPETITIONS=2 run_script sh "$SOURCE_DIR/scripts/bench.sh" "$bench"
    [[ $rc -eq 0 && ! -s $WORK/stderr ]] || fail "a good run: exit $rc, $(cat "$WORK/stderr")"
    grep -qE '^BM_RenderFrame/default +2\.00 us +2\.00 us +100\.0% +1\.0$' "$WORK/stdout" ||
        fail "no report of BM_RenderFrame/default: $(cat "$WORK/stdout")"
    ;;
xvfb)
    # A head as the test scripts have it, printing what each name was set to.
    cat >"$WORK/head.sh" <<EOF
set -euo pipefail
source "$SOURCE_DIR/scripts/xvfb.sh"
read_arguments CASE PROGRAM [EXTRA] -- "\$@"
printf '%s|%s|%s\n' "\$CASE" "\$PROGRAM" "\$EXTRA"
EOF
    # arguments, split at ';' | exit | stdout, '|' written ';' | stderr
    while IFS='|' read -r arguments want_rc want_out want_err; do
        IFS=';' read -ra args <<<"$arguments"
        run_script bash "$WORK/head.sh" "${args[@]}"
        label="arguments '$arguments'"
        [[ $rc -eq $want_rc ]] || fail "$label: exit $rc, expected $want_rc: $(cat "$WORK/stderr")"
        [[ $(cat "$WORK/stdout") == "${want_out//;/|}" ]] ||
            fail "$label: set '$(cat "$WORK/stdout")', expected '${want_out//;/|}'"
        [[ $(cat "$WORK/stderr") == "$want_err" ]] ||
            fail "$label: stderr '$(cat "$WORK/stderr")', expected '$want_err'"
    done <<EOF
one;two|0|one;two;|
one;two;three four|0|one;two;three four|
one;;three|0|one;;three|
one;--|0|one;--;|
one|2||usage: head.sh CASE PROGRAM [EXTRA]
|2||usage: head.sh CASE PROGRAM [EXTRA]
one;two;three;four|2||usage: head.sh CASE PROGRAM [EXTRA]
EOF
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "scripts $CASE: ok"
