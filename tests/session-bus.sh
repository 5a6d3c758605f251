#!/usr/bin/env bash
# Runs the real program on a virtual X server with no session bus named, as
# from a bare terminal or an old X session: it must run, end cleanly, and
# leave no bus of its own behind (libdbus would otherwise autolaunch one,
# which outlives the program and writes ~/.dbus). With the session's bus at
# its standard place ($XDG_RUNTIME_DIR/bus) it uses that one.
set -euo pipefail
demo=${1:?usage: session-bus.sh path/to/tarvex_demo}

if [ -z "${BUS_INSIDE_XVFB:-}" ]; then
    exec env BUS_INSIDE_XVFB=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-noreset -screen 0 800x600x24" "$0" "$@"
fi
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work

# Runs the program in a clean environment plus the given assignments, until
# its window shows; then ends it as a session would.
run_once() {
    local home=$1 attempt pid shown=""
    shift
    mkdir -p "$home"
    # A sanitizer build now and then finds the fresh server not taking it;
    # that says nothing of the bus, so it is started again.
    for attempt in 1 2 3; do
        env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME HOME="$home" "$@" "$demo" \
            >"$work/demo.log" 2>&1 &
        pid=$!
        for _ in $(seq 1 100); do
            xdotool search --name '^Tarvex Demonstration $' >/dev/null 2>&1 && { shown=1; break; }
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -z "$shown" ] && ! kill -0 "$pid" 2>/dev/null && grep -q 'cannot open' "$work/demo.log" || break
        wait "$pid" || true
        sleep 1
    done
    sleep 1  # the screen saver and the accessibility bridge ask once the window is up
    kill -TERM "$pid" 2>/dev/null || true
    local code=0
    wait "$pid" || code=$?
    [ -n "$shown" ] || fail "the window never appeared: $(tail -3 "$work/demo.log")"
    [ "$code" -eq 0 ] || fail "ending it gave exit code $code: $(tail -3 "$work/demo.log")"
}

for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "the X server $DISPLAY does not answer"

# No bus anywhere.
run_once "$work/alone"
[ ! -e "$work/alone/.dbus" ] || fail "a session bus of its own was started (~/.dbus written)"
if grep -q -i -E 'dbus|bus' "$work/demo.log"; then
    fail "it complained about the missing bus: $(grep -i bus "$work/demo.log" | head -3)"
fi

# The session's bus at its standard place, not named in the environment:
# the screen saver is asked there.
runtime=$work/run
mkdir -m 700 "$runtime"
dbus-daemon --session --fork --address="unix:path=$runtime/bus" --print-pid=1 >"$work/bus.pid"
pids+=("$(cat "$work/bus.pid")")
DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" timeout 10 dbus-monitor --session \
    "interface='org.freedesktop.ScreenSaver'" >"$work/monitor.log" 2>&1 &
monitor=$!
sleep 0.3
run_once "$work/session" XDG_RUNTIME_DIR="$runtime"
kill "$monitor" 2>/dev/null || true
wait "$monitor" 2>/dev/null || true
[ ! -e "$work/session/.dbus" ] || fail "a session bus of its own was started beside the session's"
grep -q 'member=Inhibit' "$work/monitor.log" || fail "the screen saver was not asked on the session's bus"
echo "session-bus: no bus of its own; the session's bus found at its standard place"
