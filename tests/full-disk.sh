#!/usr/bin/env bash
# Prints onto a nearly full disk: a small tmpfs, filled until a few KiB are
# left. Mounting needs root (as tests run in CI); elsewhere the test is
# skipped with one line.
set -euo pipefail
tests=${1:?usage: full-disk.sh path/to/tarvex_tests}
if [ "$(id -u)" -ne 0 ]; then
    echo "full-disk: skipped: mounting a small disk needs root"
    exit 77
fi
disk=$(mktemp -d)
if ! mount -t tmpfs -o size=256k tmpfs "$disk" 2>/dev/null; then
    rmdir "$disk"
    echo "full-disk: skipped: this machine does not allow mounting a tmpfs"
    exit 77
fi
trap 'umount "$disk"; rmdir "$disk"; rm -f "$disk.log"' EXIT
mkdir "$disk/Documents"
dd if=/dev/zero of="$disk/filler" bs=1k 2>/dev/null || true
truncate -s -8K "$disk/filler"
echo "full-disk: $(df -k --output=avail "$disk" | tail -1 | tr -d ' ') KiB left"
# Read from a file: grep -q leaving a pipe early would fail the pipeline.
TARVEX_FULL_DISK=$disk/Documents TARVEX_FULL_DISK_FILLER=$disk/filler QT_QPA_PLATFORM=offscreen "$tests" \
    --gtest_filter='PrintingTest.AFullDiskIsToldAndTheNextPrintWorksOnceThereIsRoom' >"$disk.log" 2>&1 || true
cat "$disk.log" >&2
grep -q '^\[  PASSED  \] 1 test' "$disk.log"
