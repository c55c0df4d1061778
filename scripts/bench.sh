#!/bin/sh
# Runs tvstatic-bench pinned to one core, repeated, and prints each benchmark's median time with
# its spread, and its ratio to the memcpy floor measured in the same run.
#
#   scripts/bench.sh [benchmark binary]      default build/release/tvstatic-bench
#   BENCH_CPU=3 BENCH_REPETITIONS=15 BENCH_FILTER=Smooth scripts/bench.sh
#
# A missing binary, a core this process may not run on, or a filter that matches no benchmark
# gives one line on stderr and exit 1.
set -eu

bench=${1:-build/release/tvstatic-bench}
cpu=${BENCH_CPU:-2}
repetitions=${BENCH_REPETITIONS:-10}
filter=${BENCH_FILTER:-.}
json=$(mktemp)
trap 'rm -f "$json"' EXIT

if [ ! -x "$bench" ]; then
    echo "bench.sh: no benchmark binary at $bench (build the release preset first)" >&2
    exit 1
fi
if ! taskset -c "$cpu" true 2>/dev/null; then
    echo "bench.sh: BENCH_CPU=$cpu is no CPU this process may run on" \
        "(allowed: $(taskset -pc $$ | sed 's/.*: //'))" >&2
    exit 1
fi
listed=$("$bench" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null || true)
if [ -z "$listed" ]; then
    echo "bench.sh: BENCH_FILTER=$filter matches no benchmark" \
        "($bench --benchmark_list_tests lists them)" >&2
    exit 1
fi

# The repetitions of all benchmarks are interleaved in random order, so that a slow spell of a
# shared machine falls on every benchmark alike instead of on the one that happened to run then.
taskset -c "$cpu" "$bench" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_filter="$filter" \
    --benchmark_format=json --benchmark_out_format=json --benchmark_out="$json" >/dev/null

python3 - "$json" "$cpu" "$repetitions" "$listed" <<'PY'
import json
import sys

path, cpu, repetitions, listed = sys.argv[1:5]
with open(path) as f:
    report = json.load(f)

scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
runs = {}
order = []
for b in report["benchmarks"]:
    name = b.get("run_name", b["name"])
    kind = b.get("aggregate_name")
    if kind is None:
        continue
    if name not in runs:
        runs[name] = {}
        order.append(name)
    runs[name][kind] = b["real_time"] * scale[b.get("time_unit", "ns")]
    if b.get("error_occurred"):
        runs[name]["error"] = b.get("error_message", "error")

# The table follows the benchmarks' own order, whatever order the interleaved runs took.
position = {name: i for i, name in enumerate(listed.split())}
order.sort(key=lambda name: position.get(name, len(position)))

floor = runs.get("BM_MemcpyFrame", {}).get("median")
context = report.get("context", {})
print(f"tvstatic-bench on CPU {cpu}, {repetitions} repetitions, "
      f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz, "
      f"load {context.get('load_avg', ['?'])[0]}")
print(f"{'benchmark':34} {'median':>12} {'stddev':>10} {'cv':>7} {'x memcpy':>9}")
for name in order:
    r = runs[name]
    if "error" in r or "median" not in r:
        print(f"{name:34} {r.get('error', 'no result')}")
        continue
    median = r["median"]
    stddev = r.get("stddev", 0.0)
    ratio = f"{median / floor:9.1f}" if floor else f"{'-':>9}"
    unit, div = ("us", 1e3) if median >= 1e3 else ("ns", 1.0)
    print(f"{name:34} {median / div:9.2f} {unit} {stddev / div:7.2f} {unit} "
          f"{100 * stddev / median:6.1f}% {ratio}")

def ratio(slow, fast):
    a = runs.get(slow, {}).get("median")
    b = runs.get(fast, {}).get("median")
    if a and b:
        print(f"{slow} / {fast}: {a / b:.2f}")

print()
ratio("BM_SmoothStaticReference", "BM_SmoothStatic")
ratio("BM_SmoothStaticLevels", "BM_SmoothStaticSse2")
ratio("BM_SmoothStaticLevelsAvx512", "BM_SmoothStaticSse2")
ratio("BM_RenderFrame/default", "BM_RenderFrameWordPath")
ratio("BM_RenderFrameLevels/avx512", "BM_RenderFrameWordPath")
ratio("BM_RenderFrameLevels/avx2", "BM_RenderFrameWordPath")
ratio("BM_BuildNoiseTablesReference", "BM_BuildNoiseTables")
ratio("BM_DrawFillNumbersOneAtATime", "BM_DrawFillNumbers")
PY
