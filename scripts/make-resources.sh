#!/usr/bin/env bash
# Rebuilds the demo's bitmaps, icon and slide captions in resources/.
# Usage: scripts/make-resources.sh [build-dir]   (default: $TMPDIR/tarvex-resgen)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${TMPDIR:-/tmp}/tarvex-resgen}"

cmake -S "$root/tools/resgen" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel >/dev/null

# No display is needed: the pictures are drawn off screen.
QT_QPA_PLATFORM=offscreen "$build/resgen" "$root/resources"
echo "resources written to $root/resources"
