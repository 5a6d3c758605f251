#!/usr/bin/env bash
# Runs the real program on a virtual X server with the Linux screen-reader
# stack on a private session bus, and reads it as a screen reader does
# (atspi_client.py). The accessibility bus is up before anything asks for it,
# so the program finds it on and needs no switch.
set -euo pipefail
demo=${1:?usage: atspi.sh path/to/tarvex_demo}
here=$(cd "$(dirname "$0")" && pwd)
resources=$here/../resources

if [ -z "${ATSPI_INSIDE_XVFB:-}" ]; then
    exec env ATSPI_INSIDE_XVFB=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-noreset -screen 0 1024x768x24" "$0" "$@"
fi
# Nothing from the caller's session may leak in: no platform, no switch.
unset QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY AT_SPI_BUS_ADDRESS

work=$(mktemp -d)
chmod 700 "$work"
bus_pid=""
launcher_pid=""
demo_pid=""
cleanup() {
    [ -n "$demo_pid" ] && kill -9 "$demo_pid" 2>/dev/null || true
    [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null || true
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "atspi: $*" >&2
    exit 1
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No print server: Print saves a PDF in the documents folder.
export CUPS_SERVER=$work/no-cups.sock

{ read -r address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null)
[ -n "$address" ] || fail "no private session bus (package dbus-daemon)"
export DBUS_SESSION_BUS_ADDRESS=$address

/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 --screen-reader=1 >"$work/launcher.log" 2>&1 &
launcher_pid=$!
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"
}
for _ in $(seq 1 100); do owned && break; sleep 0.05; done
owned || fail "the accessibility bus never came up: $(tail -3 "$work/launcher.log")"

code=0
# The program with options $1, read by the client with its mode $2.
read_program() {
    local options=$1 mode=$2 failed=0 end=0
    "$demo" $options >"$work/demo.log" 2>&1 &
    demo_pid=$!
    timeout 40 /usr/bin/python3 "$here/atspi_client.py" "$demo_pid" "$resources" "$HOME/Documents" $mode || failed=1
    kill -0 "$demo_pid" 2>/dev/null || { echo "atspi: the program ended early:"; cat "$work/demo.log"; failed=1; }
    # It ends cleanly with everything a reader has looked at.
    kill -TERM "$demo_pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.05; done
    wait "$demo_pid" 2>/dev/null || end=$?
    demo_pid=""
    [ "$end" -eq 0 ] || { echo "atspi: ending the program ($options) gave exit code $end"; failed=1; }
    # Qt's own dialogs say nothing on the terminal of what they draw.
    if grep -q 'QFont::setPointSizeF' "$work/demo.log"; then
        echo "atspi: Qt's dialogs wrote on the terminal: $(grep -m1 'QFont::' "$work/demo.log")"
        failed=1
    fi
    [ "$failed" -eq 0 ] || { echo "atspi: the program ($options) said:"; tail -20 "$work/demo.log"; code=1; }
}
read_program "" ""
read_program "--kiosk --idle 3600" kiosk
exit "$code"
