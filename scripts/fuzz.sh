#!/usr/bin/env bash
# Builds the libFuzzer targets under AddressSanitizer and UndefinedBehavior-
# Sanitizer and runs each one that has a seed corpus (tests/fuzz/corpus_NAME
# feeds fuzz_NAME) for the given seconds, 300 by default. Names after the
# seconds (props, toolbar, values, bmp) pick targets; FUZZ_RUNS=N also stops each
# after N inputs. New inputs go to a scratch directory; a crash is kept under
# the build directory and fails the run once every target has had its turn.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
shift || true
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== fuzzing (libFuzzer, ASan, UBSan), $seconds s a target"
cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_FUZZ=ON -DTARVEX_TESTS=OFF \
    -DTARVEX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
names=()
if [ $# -gt 0 ]; then
    for name in "$@"; do
        [ -d "$top/tests/fuzz/corpus_$name" ] || { echo "fuzz: no target '$name'" >&2; exit 2; }
        names+=("fuzz_$name")
    done
else
    for corpus in "$top"/tests/fuzz/corpus_*; do
        names+=("fuzz_${corpus##*/corpus_}")
    done
fi
runs_limit=()
[ -n "${FUZZ_RUNS:-}" ] && runs_limit=(-runs="$FUZZ_RUNS")
cmake --build "$build" -j"$jobs" --target "${names[@]}" >"$build/build.log" 2>&1 || {
    grep -E -A3 '(error|Error)[: ]' "$build/build.log" | head -60
    echo "fuzz: the build failed; its whole log is $build/build.log" >&2
    exit 1
}
grep -E 'warning:' "$build/build.log" | sort -u || true

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
summary=()
failed=0
# Each target's progress goes to a log of its own, kept beside the build.
logs=$build/fuzz-logs
mkdir -p "$logs"
for name in "${names[@]}"; do
    work=$(mktemp -d)
    log=$logs/$name.log
    mkdir "$work/new"
    status=ok
    # libFuzzer keeps its own output when the target's stderr is closed.
    if ! (cd "$work" && "$build/tests/fuzz/$name" -max_total_time="$seconds" "${runs_limit[@]}" -max_len=4096 -close_fd_mask=2 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$work/new" \
        "$top/tests/fuzz/corpus_${name#fuzz_}") >"$log" 2>&1; then
        status="FAILED, the input is kept in $artifacts"
        failed=1
        tail -30 "$log"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    summary+=("$name: ${runs:-?} runs, $status")
    rm -rf "$work"
done

echo "== fuzzing summary (logs in $logs)"
printf '%s\n' "${summary[@]}"
exit "$failed"
