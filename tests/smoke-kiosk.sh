#!/usr/bin/env bash
# Kiosk mode on real displays. On a bare X server the window covers the
# screen and SIGTERM ends it with exit code 0. Under a window manager (openbox, on a virtual
# X server) the window is full screen (_NET_WM_STATE_FULLSCREEN, the whole
# screen, no frame), the window manager's close does nothing, and the
# staff's Ctrl+Alt+Q ends it with exit code 0; a document and a menu left
# open are gone again after --idle seconds, the screen as it was. Under a Wayland compositor
# (weston) it asks the shell for full screen, is given the whole output
# and draws all of it, and SIGTERM ends it with exit code 0.
#
# KIOSK_SHOT=file.png keeps a picture of the screen under openbox.
set -euo pipefail
demo=${1:?usage: smoke-kiosk.sh path/to/tarvex_demo}
width=1024
height=768

if [ -z "${KIOSK_INSIDE_XVFB:-}" ]; then
    exec env KIOSK_INSIDE_XVFB=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-noreset -screen 0 ${width}x${height}x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work
mode=""
fail() {
    echo "smoke kiosk ($mode): $*" >&2
    exit 1
}

# Waits up to five seconds for a command to succeed.
within_5s() {
    for _ in $(seq 1 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

window_id() { xdotool search --name '^Tarvex Demonstration $' 2>/dev/null | head -1; }
viewable() { [ -n "$(window_id)" ] && xwininfo -id "$(window_id)" 2>/dev/null | grep -q IsViewable; }
covers() {
    local info
    info=$(xwininfo -id "$wid")
    [ "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")" -eq 0 ] &&
        [ "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")" -eq 0 ] &&
        [ "$(sed -n 's/.*Width: *//p' <<<"$info")" -eq "$width" ] &&
        [ "$(sed -n 's/.*Height: *//p' <<<"$info")" -eq "$height" ]
}
geometry() { xwininfo -id "$wid" | grep -E 'Absolute|Width|Height' | tr -s ' \n' ' '; }
ended_by_sigterm() {
    kill -TERM "$demo_pid"
    within_5s sh -c "! kill -0 $demo_pid 2>/dev/null" || fail "SIGTERM did not end it"
    local code=0
    reap "$demo_pid" || code=$?
    [ "$code" -eq 0 ] || fail "SIGTERM ended it with exit code $code"
}

# ---- bare X server: it covers the screen by itself ---------------------------
mode=bare
"$demo" --kiosk >"$work/bare.log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")
within_5s viewable || fail "the window never appeared: $(tail -3 "$work/bare.log")"
wid=$(window_id)
within_5s covers || fail "the window does not cover the screen: $(geometry)"
ended_by_sigterm
echo "smoke kiosk ($mode): ${width}x${height}+0+0, ended by SIGTERM with exit code 0"

# ---- openbox ----------------------------------------------------------------
mode=openbox
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
within_5s sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "openbox did not start: $(tail -3 "$work/openbox.log")"

idle=10
"$demo" --kiosk --idle "$idle" >"$work/x11.log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")
within_5s viewable || fail "the window never appeared: $(tail -3 "$work/x11.log")"
wid=$(window_id)
full_screen() { xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
within_5s full_screen || fail "not full screen: $(xprop -id "$wid" _NET_WM_STATE)"
within_5s covers || fail "the window does not cover the screen: $(geometry)"
extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //')
[ "$extents" = "0, 0, 0, 0" ] || fail "the window has a frame: $extents"
echo "smoke kiosk ($mode): $(xprop -id "$wid" _NET_WM_STATE), ${width}x${height}+0+0, no frame"
[ -n "${KIOSK_SHOT:-}" ] && sleep 1 && import -window root "$KIOSK_SHOT"

# The window manager's close (Alt+F4) is a visitor's: nothing happens.
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
sleep 1
kill -0 "$demo_pid" 2>/dev/null || fail "the window manager's close ended it"

# A visitor opens the information sheet and the File menu, and walks away.
corner() { import -window root -crop 400x200+0+0 +repage "$1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
corner "$work/before.png"
xdotool mousemove 160 37 click 1
sleep 0.5
xdotool mousemove 15 8 click 1
sleep 0.5
xdotool mousemove 700 400
sleep 0.5
corner "$work/left.png"
same "$work/before.png" "$work/left.png" &&
    fail "neither the document nor the menu opened (see $(keep "$work/before.png" "$work/left.png"))"
back() {
    corner "$work/after.png"
    same "$work/before.png" "$work/after.png"
}
for _ in $(seq 1 $((idle * 2 + 10))); do
    back && break
    sleep 0.5
done
back || fail "after $idle s without input the document or the menu is still there (see $(keep "$work/before.png" "$work/after.png"))"
echo "smoke kiosk ($mode): a document and a menu left open were gone after $idle s"

code=0
xdotool key --clearmodifiers ctrl+alt+q
within_5s sh -c "! kill -0 $demo_pid 2>/dev/null" || fail "Ctrl+Alt+Q did not end it"
reap "$demo_pid" || code=$?
[ "$code" -eq 0 ] || fail "Ctrl+Alt+Q ended it with exit code $code: $(tail -5 "$work/x11.log")"
echo "smoke kiosk ($mode): Alt+F4 refused, Ctrl+Alt+Q ended it with exit code 0"

# ---- weston -----------------------------------------------------------------
mode=weston
export XDG_RUNTIME_DIR=$work
weston --backend=headless-backend.so --width=$width --height=$height --socket=tarvex-kiosk --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
within_5s test -S "$work/tarvex-kiosk" || fail "weston did not start: $(tail -3 "$work/weston.log")"

log=$work/wayland.log
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tarvex-kiosk WAYLAND_DEBUG=client "$demo" --kiosk \
    >"$log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")
# The protocol log shows what the program asks for and what it is given.
given() { grep -q "xdg_toplevel[@#][0-9]*\.configure($width, $height," "$log"; }
within_5s given || fail "never given the whole ${width}x${height} output: $(grep -o 'xdg_toplevel[@#][0-9]*\.configure([^)]*)' "$log" | tail -2)"
grep -q "xdg_toplevel[@#][0-9]*\.set_fullscreen(" "$log" || fail "the window did not ask for full screen"
grep -q "xdg_toplevel[@#][0-9]*\.set_maximized(" "$log" && fail "the window asked to be maximized, not full screen"
# What it draws is the whole output, not a window in its middle.
drawn() { grep -q "create_buffer(new id wl_buffer[@#][0-9]*, [0-9]*, $width, $height," "$log"; }
within_5s drawn || fail "never drew a ${width}x${height} picture: $(grep -o 'create_buffer([^)]*)' "$log" | tail -2)"
sleep 0.5
kill -0 "$demo_pid" 2>/dev/null || fail "the program did not keep running: $(grep -v '^\[' "$log" | tail -3)"
echo "smoke kiosk ($mode): asked for full screen, given $(grep -o "xdg_toplevel[@#][0-9]*\.configure($width, $height,[^)]*)" "$log" | tail -1)"

ended_by_sigterm
echo "smoke kiosk: full screen under openbox and weston, ended by staff and by the session with exit code 0"
