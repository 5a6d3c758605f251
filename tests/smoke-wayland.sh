#!/usr/bin/env bash
# Starts the real program under a headless Wayland compositor (weston),
# checks that it asks to be maximized and runs, and that it ends with exit
# code 0 when the session asks it to quit (SIGTERM). With the test program
# given too, runs its mouse-capture tests there: capture works, and nothing
# asks for a pointer grab that Wayland refuses; and its dialog tests: every
# dialog and the print progress window are transient for the task window,
# and show a title strip of their own rather than Qt's frame (weston draws
# none). Under mutter (headless) the modal dialogs are told to be modal,
# before their first frame, so that mutter centres them over the program,
# and mutter reads what they send as it was meant.
set -euo pipefail
demo=${1:?usage: smoke-wayland.sh path/to/tarvex_demo [path/to/tarvex_tests]}
tests=${2:-}

runtime=$(mktemp -d)
chmod 700 "$runtime"
log=$runtime/demo.log
weston_pid=""
mutter_pid=""
demo_pid=""
cleanup() {
    [ -n "$demo_pid" ] && kill -9 "$demo_pid" 2>/dev/null || true
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
    [ -n "$mutter_pid" ] && kill -- "-$mutter_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
fail() {
    echo "smoke (wayland): $*" >&2
    exit 1
}
# What a test run that failed said: its failures, or else its last lines
# (a sanitizer's report, a crash).
why_failed() {
    grep -q Failure "$1" && { grep -A3 Failure "$1" | head -20; return; }
    grep -v '^\[ ' "$1" | grep -v 'wl_\|xdg_\|gtk_\|zxdg_\|zwp_\|{Default Queue}' | tail -30
}

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=tarvex-smoke --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do [ -S "$runtime/tarvex-smoke" ] && break; sleep 0.1; done
[ -S "$runtime/tarvex-smoke" ] || fail "weston did not start: $(tail -3 "$runtime/weston.log")"

# The protocol log shows what the program asks of the compositor.
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tarvex-smoke WAYLAND_DEBUG=client "$demo" >"$log" 2>&1 &
demo_pid=$!
for _ in $(seq 1 100); do
    grep -q "xdg_toplevel[@#][0-9]*\.configure([1-9]" "$log" && break
    kill -0 "$demo_pid" 2>/dev/null || fail "the program ended early: $(grep -v '^\[' "$log" | tail -3)"
    sleep 0.1
done
grep -q "xdg_toplevel[@#][0-9]*\.set_maximized()" "$log" || fail "the window did not ask to be maximized"
grep -q "xdg_toplevel[@#][0-9]*\.configure([1-9]" "$log" || fail "the compositor never gave the window a size"
sleep 0.5
kill -0 "$demo_pid" 2>/dev/null || fail "the program did not keep running"

kill -TERM "$demo_pid"
code=0
for _ in $(seq 1 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$demo_pid" 2>/dev/null && fail "SIGTERM did not end the program"
wait "$demo_pid" || code=$?
demo_pid=""
[ "$code" -eq 0 ] || fail "SIGTERM ended the program with exit code $code: $(grep -v "^\[" "$log" | tail -40)"
echo "smoke (wayland): maximized, running, and ended with exit code 0"

if [ -n "$tests" ]; then
    out=$runtime/tests.log
    env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tarvex-smoke "$tests" \
        --gtest_filter='WindowsTest.MouseInputArrivesInClientCoordinates:WindowsTest.ATrappedPressFollowsTheMouseOffTheWindow' \
        >"$out" 2>&1 || fail "mouse capture failed under Wayland: $(why_failed "$out")"
    grep -q "grabbing the mouse" "$out" && fail "a pointer grab was asked of Wayland: $(grep "grabbing" "$out" | head -1)"
    echo "smoke (wayland): mouse capture works without a pointer grab"

    # A compositor keeps a dialog over the program, and may centre it there,
    # only when told whose it is: each dialog's surface names the task
    # window's as its parent before it first shows.
    # Qt's plugin log names its frame's plugin once a window would get one.
    dialog_tests='MenuTest.TheAboutBoxAndTheMessageBoxesBelongToTheTaskWindow:PrintingTest.PrintSetupIsAPlainDialogOverTheProgramThatSaysOK'
    out=$runtime/dialogs.log
    env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tarvex-smoke WAYLAND_DEBUG=client QT_DEBUG_PLUGINS=1 "$tests" \
        --gtest_filter="$dialog_tests:PrintingTest.AProgressDialogShowsThePageAndCancelLeavesNothing" \
        >"$out" 2>&1 || fail "the dialog tests failed under Wayland: $(why_failed "$out")"
    orphans=$(awk '
        function id_of(s) { sub(/^[^@#]*[@#]/, "", s); sub(/[^0-9].*/, "", s); return s }
        match($0, /get_toplevel\(new id xdg_toplevel[@#][0-9]+\)/) {
            id = id_of(substr($0, RSTART + 12, RLENGTH)); delete parent[id]; delete title[id]
        }
        match($0, /xdg_toplevel[@#][0-9]+\.set_parent\(xdg_toplevel[@#][0-9]+\)/) {
            t = substr($0, RSTART, RLENGTH); parent[id_of(t)] = id_of(substr(t, index(t, "(")))
        }
        match($0, /xdg_toplevel[@#][0-9]+\.set_title\(".*"\)/) {
            t = substr($0, RSTART, RLENGTH); id = id_of(t)
            sub(/^[^"]*"/, "", t); sub(/"\)$/, "", t); title[id] = t
            if (t ~ /^Tarvex Demonstration/) next
            n++
            if (!(id in parent) || title[parent[id]] !~ /^Tarvex Demonstration/) print t
        }
        END { if (n < 5) print "(only " n + 0 " dialogs seen)" }' "$out")
    [ -z "$orphans" ] || fail "dialogs not transient for the task window: $orphans"
    echo "smoke (wayland): About, the message boxes, Print setup and the print progress are transient for the task window"

    # Qt's own frame shows minimize and maximize on every window, and
    # maximize does nothing on any of these.
    grep -q "wayland-decoration-client/" "$out" && fail "Qt drew a frame of its own: $(grep -m1 "wayland-decoration-client/" "$out")"
    echo "smoke (wayland): the task window and the dialogs show their own title strip, not Qt's frame"

    # mutter places a dialog over its parent only when it learns, before the
    # dialog's first frame, that it is modal (GNOME's shell protocol). Its
    # own protocol log shows what it read.
    export XDG_RUNTIME_DIR=$runtime/mutter
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    WAYLAND_DEBUG=server setsid dbus-run-session -- mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
        --wayland-display=tarvex-mutter >"$runtime/mutter.log" 2>&1 &
    mutter_pid=$!
    for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/tarvex-mutter" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/tarvex-mutter" ] || fail "mutter did not start: $(tail -3 "$runtime/mutter.log")"
    out=$runtime/mutter-dialogs.log
    env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tarvex-mutter WAYLAND_DEBUG=client "$tests" \
        --gtest_filter="$dialog_tests" >"$out" 2>&1 ||
        fail "the dialog tests failed under mutter: $(why_failed "$out")"
    unmarked=$(awk '
        function ids(s, out) { gsub(/[^0-9@#]+/, " ", s); return split(s, out, /[@#]/) }
        function done(s) {
            if (title[s] != "" && title[s] !~ /^Tarvex Demonstration/) { n++; if (!modal[s]) bad = bad ", " title[s] }
            title[s] = ""; modal[s] = 0; drawn[s] = 0
        }
        match($0, /get_xdg_surface\(new id xdg_surface[@#][0-9]+, wl_surface[@#][0-9]+\)/) {
            ids(substr($0, RSTART, RLENGTH), a); s = a[3] + 0; done(s); surface_of[a[2] + 0] = s
        }
        match($0, /xdg_surface[@#][0-9]+\.get_toplevel\(new id xdg_toplevel[@#][0-9]+\)/) {
            ids(substr($0, RSTART, RLENGTH), a); toplevel[a[3] + 0] = surface_of[a[2] + 0]
        }
        match($0, /xdg_toplevel[@#][0-9]+\.set_title\(".*"\)/) {
            t = substr($0, RSTART, RLENGTH); ids(substr(t, 1, index(t, ".")), a)
            sub(/^[^"]*"/, "", t); sub(/"\)$/, "", t); title[toplevel[a[2] + 0]] = t
        }
        match($0, /get_gtk_surface\(new id gtk_surface1[@#][0-9]+, wl_surface[@#][0-9]+\)/) {
            ids(substr($0, RSTART, RLENGTH), a); gtk[a[2] + 0] = a[3] + 0
        }
        match($0, /gtk_surface1[@#][0-9]+\.set_modal\(\)/) {
            ids(substr($0, RSTART, RLENGTH), a); s = gtk[a[2] + 0]; if (!drawn[s]) modal[s] = 1
        }
        match($0, /wl_surface[@#][0-9]+\.attach\(wl_buffer/) { ids(substr($0, RSTART, RLENGTH), a); drawn[a[2] + 0] = 1 }
        END {
            for (s in title) done(s)
            if (n < 4) bad = bad ", (only " n + 0 " dialogs seen)"
            if (bad != "") print substr(bad, 3)
        }' "$out")
    [ -z "$unmarked" ] || fail "dialogs not made modal for mutter before their first frame: $unmarked"
    echo "smoke (wayland): under mutter, About, the message boxes and Print setup are modal dialogs from their first frame"

    # What the program sends as set_modal must reach mutter as set_modal:
    # each request goes by its number in GNOME's protocol, not by its name.
    # A client's log marks what it sends with "->", a compositor's what it sends back.
    requests() {
        awk -v mine="$1" '(index($0, " -> ") > 0) == mine' "$2" |
            grep -oE 'gtk_surface1[@#][0-9]+\.[a-z_]+\(' | tr '#' '@' | sort -u || true
    }
    sent=$(requests 1 "$out")
    read=$(requests 0 "$runtime/mutter.log")
    [ -n "$sent" ] && [ "$sent" = "$read" ] ||
        fail "mutter read the dialogs' requests otherwise than they were sent: sent $(echo $sent), read $(echo $read)"
    echo "smoke (wayland): mutter reads each dialog's set_modal as set_modal"
fi
