#!/usr/bin/env bash
# Installs what is missing, builds and starts the demonstration. With no
# display it runs on a virtual X server and saves a screenshot under shots/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target tarvex_demo -j"$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$top/build/tarvex_demo"
fi

echo "No display found: running the demo on a virtual X server for a few seconds."
mkdir -p "$top/shots"
shot="$top/shots/tarvex_demo.png"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & pid=$!
    sleep "${SHOT_DELAY:-3}"
    import -window root "$2"
    kill -TERM "$pid"
    wait "$pid"
' _ "$top/build/tarvex_demo" "$shot"
echo "Screenshot saved: $shot"
