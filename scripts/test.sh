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

run_suite() {
    local dir=$1; shift
    cmake -S "$top" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs")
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
