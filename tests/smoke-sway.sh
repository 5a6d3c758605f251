#!/usr/bin/env bash
# Starts the real program under a tiling Wayland compositor (sway, headless),
# which gives the window a size of its own choosing instead of "maximized".
# Checks that the window lies within the output and that the caption's two
# lines show at the bottom of it (read from a screenshot), then again once
# the output has become smaller and sway has tiled the window anew, and that
# the program ends with exit code 0 when the session asks (SIGTERM).
# sway refuses to run as root: as root, sway and the program run as nobody.
set -euo pipefail
demo=${1:?usage: smoke-sway.sh path/to/tarvex_demo}
width=1280
height=800
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"

runtime=$(mktemp -d)
sway_pid=""
demo_pid=""
cleanup() {
    [ -n "$demo_pid" ] && kill -9 "$demo_pid" 2>/dev/null || true
    [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
fail() {
    echo "smoke (sway): $*" >&2
    exit 1
}

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$runtime"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod 700 "$runtime"
# Where nobody can run it, whatever the build folder's permissions.
cp "$demo" "$runtime/tarvex_demo"
chmod 755 "$runtime/tarvex_demo"
printf 'output HEADLESS-1 resolution %dx%d\ndefault_border normal\nxwayland disable\n' "$width" "$height" \
    >"$runtime/config"
chmod 644 "$runtime/config"

# A sanitizer build keeps its options; its leak suppressions are copied
# where nobody can read them.
sanitizer_env=()
for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!v:-}" ] && sanitizer_env+=("$v=${!v}")
done
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]] && [ -r "${BASH_REMATCH[1]}" ]; then
    cp "${BASH_REMATCH[1]}" "$runtime/lsan.supp"
    chmod 644 "$runtime/lsan.supp"
    sanitizer_env=("${sanitizer_env[@]/${BASH_REMATCH[1]}/$runtime/lsan.supp}")
fi
session=(env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" "${sanitizer_env[@]}")
"${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$runtime/config" >"$runtime/sway.log" 2>&1 &
sway_pid=$!
display=""
for _ in $(seq 1 100); do
    display=$(cd "$runtime" && ls wayland-[0-9] 2>/dev/null | head -1) || true
    ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -1) || true
    [ -n "$display" ] && [ -n "$ipc" ] && break
    kill -0 "$sway_pid" 2>/dev/null || fail "sway did not start: $(tail -3 "$runtime/sway.log")"
    sleep 0.1
done
[ -n "$display" ] && [ -n "$ipc" ] || fail "sway did not start: $(tail -3 "$runtime/sway.log")"
in_session=("${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$display" SWAYSOCK="$ipc")

# The protocol log shows what the program asks of sway.
"${in_session[@]}" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$runtime/tarvex_demo" >"$runtime/demo.log" 2>&1 &
demo_pid=$!

# The program's window as sway has placed it: "x y width height" of its
# content, in output coordinates.
placed() {
    "${in_session[@]}" swaymsg -r -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == "Tarvex Demonstration " and n.get("pid"):
        r, w = n["rect"], n["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
        return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'
}

caption_whole() {
    local shot=$runtime/shot.png
    "${in_session[@]}" grim "$shot" 2>/dev/null || return 1
    caption_in "$shot" "$1" $(($2 + $3))
}

# Waits until the window is placed within the output and shows its whole
# caption at the bottom.
check_placed() {
    local geometry="" seen="" whole="" x y w h
    for _ in $(seq 1 100); do
        kill -0 "$demo_pid" 2>/dev/null || fail "the program ended early: $(grep -v '^\[' "$runtime/demo.log" | tail -3)"
        geometry=$(placed || true)
        if [ -n "$geometry" ]; then
            read -r x y w h <<<"$geometry"
            if [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ]; then
                seen=$(caption_whole "$x" "$y" "$h") && whole=1 && break
            fi
        fi
        sleep 0.1
    done
    [ -n "$geometry" ] || fail "the window never appeared"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ] ||
        fail "the window is not within the ${width}x${height} output: ${w}x${h}+${x}+${y}"
    [ -n "$whole" ] || fail "the caption is not whole at the bottom of ${w}x${h}+${x}+${y}: $seen"
    echo "smoke (sway): tiled at ${w}x${h}+${x}+${y} on ${width}x${height}, the caption's two lines shown"
}

check_placed
# sway draws the frame when asked (xdg-decoration): the window shows no
# title strip of its own there.
grep -q "get_toplevel_decoration(" "$runtime/demo.log" || fail "the window did not ask sway for its frame"
echo "smoke (sway): sway draws the window's frame"
width=1024
height=700
"${in_session[@]}" swaymsg "output HEADLESS-1 resolution ${width}x${height}" >/dev/null
check_placed

kill -TERM "$demo_pid"
for _ in $(seq 1 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$demo_pid" 2>/dev/null; then
    where=$(gdb -p "$demo_pid" -batch -ex 'thread apply all bt 8' 2>/dev/null | grep -E '^#' | head -16 || true)
    fail "SIGTERM did not end the program${where:+; where it is:
$where}"
fi
code=0
wait "$demo_pid" || code=$?
demo_pid=""
[ "$code" -eq 0 ] || fail "SIGTERM ended the program with exit code $code: $(grep -v '^\[' "$runtime/demo.log" | tail -20)"
echo "smoke (sway): ended with exit code 0"
