#!/usr/bin/env bash
# The staff's Ctrl+Alt+Q under a Wayland compositor, fifty times in a row:
# every run must end, with exit code 0, within five seconds of the key.
# Qt's Wayland teardown once hung about one exit in ten.
#
# weston runs as a window on a virtual X server (its x11 backend), so that
# xdotool's keys reach it as a keyboard and weston hands them to the
# program like any key a user presses.
set -euo pipefail
demo=${1:?usage: kiosk-wayland-exits.sh path/to/tarvex_demo [runs]}
runs=${2:-50}
width=800
height=600

if [ -z "${KIOSK_INSIDE_XVFB:-}" ]; then
    exec env KIOSK_INSIDE_XVFB=1 xvfb-run -a -n "${X_DISPLAY_FROM:-$((100 + $$ % 800))}" \
        -s "-noreset -screen 0 $((width + 100))x$((height + 100))x24" "$0" "$@"
fi

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work
fail() {
    echo "kiosk wayland exits: $*" >&2
    exit 1
}

export XDG_RUNTIME_DIR=$work
weston --backend=x11-backend.so --width=$width --height=$height --socket=tarvex-exits --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -S "$work/tarvex-exits" ] && break; sleep 0.1; done
[ -S "$work/tarvex-exits" ] || fail "weston did not start: $(tail -3 "$work/weston.log")"
# The pointer over weston's window: the keyboard goes where it is.
xdotool search --sync --class weston >/dev/null 2>&1 || true
xdotool mousemove $((width / 2)) $((height / 2))

log=$work/demo.log
for run in $(seq 1 "$runs"); do
    env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tarvex-exits WAYLAND_DEBUG=client "$demo" --kiosk \
        >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    # Ready for the key once it has the keyboard and has drawn the show:
    # up to 60 s, for a start on a busy machine of two cores (a sanitizer
    # build beside a compiler once took more than 15 s to say anything).
    for _ in $(seq 1 1200); do
        grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$log" && grep -q 'wl_surface[@#][0-9]*\.commit()' "$log" && break
        kill -0 "$pid" 2>/dev/null || fail "run $run: it ended early: $(grep -v '^\[' "$log" | tail -3)"
        sleep 0.05
    done
    if ! grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$log"; then
        where=$(gdb -p "$pid" -batch -ex 'thread apply all bt 8' 2>/dev/null | grep -E '^#' | head -16 || true)
        fail "run $run: the program never had the keyboard ($(wc -l <"$log") lines of its log)${where:+; where it is:
$where}"
    fi
    xdotool key --clearmodifiers ctrl+alt+q
    ended=""
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || {
            ended=1
            break
        }
        sleep 0.1
    done
    if [ -z "$ended" ]; then
        where=$(gdb -p "$pid" -batch -ex 'thread apply all bt 8' 2>/dev/null | grep -E '^#' | head -12 || true)
        fail "run $run: still running 5 s after Ctrl+Alt+Q${where:+; where it is:
$where}"
    fi
    code=0
    reap "$pid" || code=$?
    [ "$code" -eq 0 ] || fail "run $run: exit code $code: $(grep -v '^\[' "$log" | tail -3)"
done
echo "kiosk wayland exits: $runs of $runs kiosk runs under weston ended by Ctrl+Alt+Q with exit code 0"
