#!/usr/bin/env bash
# Installs what is missing, makes a Release build in build-release and packs
# it as a Debian package. Prints the package's path; install it with
#   sudo apt-get install ./tarvex-demo_<version>_<arch>.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build=$top/build-release
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF -DTARVEX_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
log=$(cd "$build" && cpack -G DEB) || { echo "$log" >&2; exit 1; }
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$log")
[ -f "$deb" ] || { echo "$log" >&2; echo "package.sh: cpack made no package" >&2; exit 1; }
echo "$deb"
