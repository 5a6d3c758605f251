#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds them
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them
# once more, and fuzzes. With --plain, only the first pass and the print
# queue's; with --no-fuzz, all but the fuzzing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
plain=false fuzz=true
for arg in "$@"; do
    case "$arg" in
    --plain) plain=true ;;
    --no-fuzz) fuzz=false ;;
    *) echo "usage: scripts/test.sh [--plain | --no-fuzz]" >&2; exit 2 ;;
    esac
done
"$top/scripts/install-deps.sh"
jobs=$(nproc)

# The build's and the tests' chatter goes to logs in the build folder; the
# terminal gets the compiler's warnings and errors, every test that did not
# pass with its output, and the summary.
run_suite() {
    local dir=$1 code=0
    shift
    mkdir -p "$dir"
    if ! { cmake -S "$top" -B "$dir" "$@" && cmake --build "$dir" -j"$jobs"; } >"$dir/build.log" 2>&1; then
        grep -E -A3 '(error|Error)[: ]' "$dir/build.log" | head -60
        echo "the build failed; its whole log is $dir/build.log"
        return 1
    fi
    grep -E 'warning:' "$dir/build.log" | sort -u || true
    (cd "$dir" && ctest --output-on-failure -j"$jobs") >"$dir/tests.log" 2>&1 || code=$?
    grep -vE '^Test project |^ *Start +[0-9]+: |\*\*\*Skipped +[0-9.]+ sec$|^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^$' "$dir/tests.log" || true
    echo "(each test's line: $dir/tests.log)"
    return "$code"
}

echo "== tests"
run_suite "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== printing through a real print queue (CUPS)"
"$top/scripts/test-cups.sh" "$top/build/tests/tarvex_tests"
if $plain; then
    echo "All tests passed (the plain pass)."
    exit 0
fi
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Full stacks, so that the leak suppressions can name single functions.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON -DTARVEX_BENCH=OFF
$fuzz && "$top/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"
echo "All tests passed."
