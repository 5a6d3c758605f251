#!/usr/bin/env bash
# A visitor's ways to put the kiosk away, under a window manager with its
# default keys: openbox (its shipped rc.xml) or xfwm4 (the shortcuts it
# ships). Each escape is sent as a visitor would send it, keys through
# the window manager: minimize, show the desktop, other desktops, the window
# menu, leaving full screen, moving and sizing. After each, within a second,
# the window is back: mapped and viewable, full screen over the whole
# screen, on every desktop, with the keyboard, and the screen shows the
# program again, not a black desktop. Ctrl+Alt+Q ends it whatever has the
# keyboard, and while it is hidden. Without --kiosk a minimize stays.
set -euo pipefail
demo=${1:?usage: kiosk-escapes.sh path/to/tarvex_demo [openbox|xfwm4]}
desktop=${2:-openbox}
width=1024
height=768
case $desktop in openbox | xfwm4) ;; *) echo "kiosk escapes: no desktop '$desktop'" >&2 && exit 2 ;; esac

if [ -z "${KIOSK_INSIDE_XVFB:-}" ]; then
    exec env KIOSK_INSIDE_XVFB=1 xvfb-run -a -n "${X_DISPLAY_FROM:-$((100 + $$ % 800))}" \
        -s "-noreset -screen 0 ${width}x${height}x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work
escape=""
fail() {
    echo "kiosk escapes ($desktop, $escape): $*" >&2
    exit 1
}
# The window managers' settings live here, not in the user's home.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

# xfwm4 reads its settings over a session bus of its own; what the bus
# starts (xfconfd, the accessibility bus) goes with it.
bus=""
descendants() {
    local child
    for child in $(pgrep -P "$1" || true); do
        echo "$child"
        descendants "$child"
    done
}
stop_bus() {
    [ -n "$bus" ] || return 0
    # shellcheck disable=SC2046
    kill $(descendants "$bus") "$bus" 2>/dev/null || true
    bus=""
}
# However the script ends, before what make_work cleans up.
cleanup=$(trap -p EXIT)
cleanup=${cleanup#trap -- \'}
cleanup=${cleanup%\' EXIT}
trap 'stop_bus; eval "$cleanup"' EXIT

wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "# $check"
}
if [ "$desktop" = openbox ]; then
    openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/wm.log" 2>&1 &
    pids+=($!)
else
    address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid")
    bus=$(cat "$work/bus.pid")
    pids+=("$bus")
    DBUS_SESSION_BUS_ADDRESS=$address xfwm4 --compositor=off >"$work/wm.log" 2>&1 &
    pids+=($!)
fi
within 300 wm_ready || fail "$desktop did not start: $(tail -3 "$work/wm.log")"
desktops=$(xprop -root _NET_NUMBER_OF_DESKTOPS | sed 's/.*= //')
[ "$desktops" -ge 2 ] || fail "$desktop started with $desktops desktop(s)"

window_id() { xdotool search --name '^Tarvex Demonstration $' 2>/dev/null | head -1; }
wm_state() { xprop -id "$wid" _NET_WM_STATE 2>/dev/null; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | sed 's/.*= //'; }
active_window() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"; }
covers() {
    local info
    info=$(xwininfo -id "$wid")
    grep -q 'Absolute upper-left X:  0$' <<<"$info" && grep -q 'Absolute upper-left Y:  0$' <<<"$info" &&
        grep -q "Width: $width\$" <<<"$info" && grep -q "Height: $height\$" <<<"$info"
}
# The window manager holds the keyboard: a menu is open, or a move or size
# by keys is under way.
wm_keyboard() {
    /usr/bin/python3 -c '
from Xlib import X, display
d = display.Display()
r = d.screen().root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
if r == X.GrabSuccess:
    d.ungrab_keyboard(X.CurrentTime)
print({X.AlreadyGrabbed: "held", X.GrabSuccess: "free"}.get(r, r))'
}
wm_has_keyboard() { [ "$(wm_keyboard)" = held ]; }
wm_lets_go() { [ "$(wm_keyboard)" = free ]; }
shot() { import -window root "$1"; }
# The menu bar and toolbar right of where the About box opens: a part of
# the show that does not change.
bars() { convert "$1" -crop "$((width - 240))x60+240+0" +repage "$2"; }
not_black() { [ "$(convert "$1" -format '%[fx:mean>0.2]' info:)" = 1 ]; }

# Placed as a kiosk window is, with the keyboard.
placed() {
    viewable "$wid" && ! iconic "$wid" && covers || return 1
    local state
    state=$(wm_state)
    grep -q _NET_WM_STATE_FULLSCREEN <<<"$state" || return 1
    ! grep -qE '_NET_WM_STATE_HIDDEN|_NET_WM_STATE_SHADED' <<<"$state" || return 1
    # xfwm4 keeps a full-screen window in a layer of its own, above the
    # others, and says nothing of "above".
    [ "$desktop" = xfwm4 ] || grep -q _NET_WM_STATE_ABOVE <<<"$state" || return 1
    # openbox says "every desktop" with the desktop number alone.
    grep -q _NET_WM_STATE_STICKY <<<"$state" || xprop -id "$wid" _NET_WM_DESKTOP | grep -q '= 4294967295' || return 1
    # xfwm4 sets it only once the desktop has first been shown.
    ! xprop -root _NET_SHOWING_DESKTOP | grep -q '= 1' || return 1
    [ "$(active_window)" = "$wid" ] || [ "$(active_window)" = "${about:-none}" ] || return 1
    wm_lets_go
}
# Back as it should be, and the screen shows it.
back() {
    placed || return 1
    shot "$work/now.png"
    bars "$work/now.png" "$work/now-bars.png"
    not_black "$work/now.png" &&
        [ "$(compare -metric AE "$work/show-bars.png" "$work/now-bars.png" null: 2>&1)" = 0 ]
}
report() {
    echo "$(wm_state); desktop $(xprop -id "$wid" _NET_WM_DESKTOP | sed 's/.*= //') of $(current_desktop);" \
        "$(xwininfo -id "$wid" | grep -E 'Map State|Absolute|Width|Height' | tr -s ' \n' ' ');" \
        "active $(active_window); see $(keep "$work/now.png" 2>/dev/null)"
}
# The README promises a second: placed by then, and the screen shows it.
come_back() { within 10 placed && within 3 back || fail "not back within a second: $(report)"; }

start_kiosk() {
    "$demo" --kiosk >"$work/demo.log" 2>&1 &
    demo_pid=$!
    pids+=("$demo_pid")
    within 50 sh -c '[ -n "$(xdotool search --name "^Tarvex Demonstration $" 2>/dev/null)" ]' ||
        fail "the window never appeared: $(tail -3 "$work/demo.log")"
    wid=$(window_id)
    xdotool mousemove $((width - 20)) $((height / 2))
    within 50 sh -c "xprop -id $wid _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" ||
        fail "never full screen: $(wm_state)"
}
ended_by_staff() {
    within 50 sh -c "! kill -0 $demo_pid 2>/dev/null" || fail "Ctrl+Alt+Q did not end it"
    local code=0
    reap "$demo_pid" || code=$?
    [ "$code" -eq 0 ] || fail "Ctrl+Alt+Q ended it with exit code $code"
}

# A key chord; "then" keys once the window manager holds the keyboard
# (its menu or its move): keys sent sooner would go to the program. Those
# go at a person's pace, a tenth of a second apart.
press() {
    local keys=() rest=()
    while [ $# -gt 0 ] && [ "$1" != "then" ]; do keys+=("$1") && shift; done
    [ $# -eq 0 ] || { shift && rest=("$@"); }
    xdotool key --clearmodifiers "${keys[@]}"
    [ ${#rest[@]} -eq 0 ] && return 0
    within 30 wm_has_keyboard || fail "$desktop did not take the keyboard after ${keys[*]}"
    xdotool key --clearmodifiers --delay 100 "${rest[@]}"
    within 30 wm_lets_go || fail "$desktop kept the keyboard after ${rest[*]}"
}

escape=start
start_kiosk
within 50 placed || fail "not placed as a kiosk at the start: $(report)"
shot "$work/show.png"
bars "$work/show.png" "$work/show-bars.png"
not_black "$work/show.png" || fail "the show is not on the screen at the start"
back || fail "not on screen as a kiosk at the start: $(report)"
echo "kiosk escapes ($desktop): at the start $(wm_state)"

# Each desktop's default keys that take the window away, hide, move or
# shrink it: what the visitor presses, "then" what follows in the window
# manager's menu or move.
if [ "$desktop" = openbox ]; then
    escapes=(
        "show desktop|super+d"
        "the next desktop|ctrl+alt+Right"
        "the desktop before|ctrl+alt+Left"
        "desktop 2|super+F2"
        "sent to the next desktop|shift+alt+Right"
        "sent to the desktop below|shift+alt+Down"
        "the window menu's Iconify|alt+space then Down Down Down Down Down Down Return"
        "the window menu's Send to desktop 2|alt+space then Down Right Down Return"
        "the window menu's Layer Normal|alt+space then Down Down Right Down Return"
        "lower and unfocus|alt+Escape"
        "the next window|alt+Tab"
        "the window to the right|super+shift+Right"
        "close|alt+F4"
    )
else
    # Long enough for the window to be put back several times meanwhile.
    long_move=$(printf 'Left %.0s' $(seq 30))
    escapes=(
        "show desktop|ctrl+alt+d"
        "hide|alt+F9"
        "leave full screen|alt+F11"
        "leave full screen and move|alt+F11 alt+F7 then Left Left Left Up Up Return"
        "the window menu's Leave Fullscreen|alt+space then f"
        "the window menu's Always on Visible Workspace, then the next workspace|alt+space then v|ctrl+alt+Right"
        "stick off, then the next workspace|alt+F6|ctrl+alt+Right"
        "maximize|alt+F10"
        "always on top|alt+F12"
        "move|alt+F11 alt+F7 then Right Right Down Return"
        "a long move|alt+F11 alt+F7 then ${long_move}Return"
        "size|alt+F11 alt+F8 then Left Left Up Up Return"
        "the next workspace|ctrl+alt+Right"
        "the workspace before|ctrl+alt+Left"
        "the workspace below|ctrl+alt+Down"
        "workspace 2|ctrl+F2"
        "moved to the next workspace|ctrl+alt+End"
        "moved to the workspace before|ctrl+alt+Home"
        "moved to workspace 2|ctrl+alt+KP_2"
        "moved to the workspace right|ctrl+shift+alt+Right"
        "lower|shift+alt+Page_Down"
        "the next window|alt+Tab"
        "switch window|super+Tab"
        "tile left|super+KP_Left"
        "a workspace taken away|alt+Delete"
        "close|alt+F4"
    )
fi
for entry in "${escapes[@]}"; do
    IFS='|' read -r -a steps <<<"$entry"
    escape=${steps[0]}
    for step in "${steps[@]:1}"; do
        # shellcheck disable=SC2086
        press $step
        [ "$step" = "${steps[-1]}" ] || come_back
    done
    come_back
    kill -0 "$demo_pid" 2>/dev/null || fail "the program ended"
    echo "kiosk escapes ($desktop, $escape): back"
done

escape="minimize"
xdotool windowminimize "$wid"
come_back
echo "kiosk escapes ($desktop, $escape): back"

escape="the About box's minimize"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key Down Return
within 30 sh -c '[ -n "$(xdotool search --name "^About \.\.\.$" 2>/dev/null)" ]' || fail "File > About... did not open"
about=$(xdotool search --name '^About \.\.\.$' | head -1)
within 20 viewable "$about" || fail "the About box did not show"
xdotool windowminimize "$about"
come_back
within 20 viewable "$about" || fail "the About box stayed minimized: $(xwininfo -id "$about" | grep 'Map State')"
# It has the keyboard again.
xdotool key Escape
within 30 sh -c "! xwininfo -id $about 2>/dev/null | grep -q IsViewable" || fail "Escape did not close the About box"
about=""
echo "kiosk escapes ($desktop, $escape): the window and the About box back"

escape="another desktop"
wmctrl -s 1
within 20 sh -c '[ "$(xprop -root _NET_CURRENT_DESKTOP | sed "s/.*= //")" = 1 ]' || fail "$desktop did not switch"
come_back
echo "kiosk escapes ($desktop, $escape): back on desktop $(current_desktop)"

# The staff's chord reaches it with another window holding the keyboard.
escape="Ctrl+Alt+Q with another window's keyboard"
xmessage -name other-window "another program" >/dev/null 2>&1 &
pids+=($!)
within 50 sh -c '[ -n "$(xdotool search --name "^other-window$" 2>/dev/null)" ]' || fail "xmessage did not show"
other=$(xdotool search --name '^other-window$' | head -1)
within 20 viewable "$other" || fail "xmessage did not show"
xdotool windowfocus --sync "$other"
xdotool key --clearmodifiers ctrl+alt+q
ended_by_staff
echo "kiosk escapes ($desktop, $escape): ended"

# ... and while it is hidden, before it is back.
escape="Ctrl+Alt+Q while hidden"
start_kiosk
within 50 placed || fail "not placed as a kiosk: $(report)"
xdotool windowunmap --sync "$wid" key --clearmodifiers ctrl+alt+q
ended_by_staff
echo "kiosk escapes ($desktop, $escape): ended"

escape="without --kiosk"
"$demo" >"$work/plain.log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")
within 50 sh -c '[ -n "$(xdotool search --name "^Tarvex Demonstration " 2>/dev/null)" ]' ||
    fail "the window never appeared: $(tail -3 "$work/plain.log")"
wid=$(xdotool search --name '^Tarvex Demonstration ' | head -1)
within 50 viewable "$wid" || fail "the window never showed"
xdotool windowminimize "$wid"
within 20 iconic "$wid" || fail "the window manager did not minimize it"
sleep 2
iconic "$wid" || fail "the window came back by itself"
echo "kiosk escapes ($desktop, $escape): a minimize stays"
echo "kiosk escapes ($desktop): every escape undone, and the staff's chord ends it"
