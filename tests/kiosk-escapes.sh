#!/usr/bin/env bash
# A visitor's ways to put the kiosk away under openbox with two desktops:
# minimize through the window manager, minimize the About box (openbox
# takes its owner along), show the desktop, switch to the other desktop.
# After each, within two seconds, the window is back: mapped and viewable,
# full screen, above the others, on every desktop, and the screen shows the
# program again, not a black desktop. Without --kiosk a minimize stays.
set -euo pipefail
demo=${1:?usage: kiosk-escapes.sh path/to/tarvex_demo}
width=1024
height=768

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
    echo "kiosk escapes ($escape): $*" >&2
    exit 1
}

# openbox as it ships, with two desktops and no key bindings of its own.
cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>2</number><firstdesk>1</firstdesk></desktops>
</openbox_config>
EOF
openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
pids+=($!)
within 50 sh -c 'xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | grep -q "= 2"' ||
    fail "openbox did not start with two desktops: $(tail -3 "$work/openbox.log")"

window_id() { xdotool search --name '^Tarvex Demonstration $' 2>/dev/null | head -1; }
wm_state() { xprop -id "$wid" _NET_WM_STATE 2>/dev/null; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | sed 's/.*= //'; }
shot() { import -window root "$1"; }
# The menu bar and toolbar right of where the About box opens: a part of
# the show that does not change.
bars() { convert "$1" -crop "$((width - 240))x60+240+0" +repage "$2"; }
not_black() { [ "$(convert "$1" -format '%[fx:mean>0.2]' info:)" = 1 ]; }

# Back as it should be, and the screen shows it.
back() {
    viewable "$wid" && ! iconic "$wid" || return 1
    local state
    state=$(wm_state)
    grep -q _NET_WM_STATE_FULLSCREEN <<<"$state" && grep -q _NET_WM_STATE_ABOVE <<<"$state" || return 1
    ! grep -qE '_NET_WM_STATE_HIDDEN|_NET_WM_STATE_SHADED' <<<"$state" || return 1
    # openbox says "every desktop" with the desktop number alone.
    grep -q _NET_WM_STATE_STICKY <<<"$state" || xprop -id "$wid" _NET_WM_DESKTOP | grep -q '= 4294967295' || return 1
    [ "$(xprop -root _NET_SHOWING_DESKTOP | sed 's/.*= //')" = 0 ] || return 1
    shot "$work/now.png"
    bars "$work/now.png" "$work/now-bars.png"
    not_black "$work/now.png" &&
        [ "$(compare -metric AE "$work/show-bars.png" "$work/now-bars.png" null: 2>&1)" = 0 ]
}
report() { echo "$(wm_state); desktop $(xprop -id "$wid" _NET_WM_DESKTOP | sed 's/.*= //'); $(xwininfo -id "$wid" | grep 'Map State'); see $work/now.png"; }
come_back() {
    within 20 back || {
        cp "$work/now.png" "/tmp/kiosk-escapes-${escape// /-}.png" 2>/dev/null || true
        fail "not back within 2 s: $(report)"
    }
}

escape=start
"$demo" --kiosk >"$work/demo.log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")
within 50 sh -c '[ -n "$(xdotool search --name "^Tarvex Demonstration $" 2>/dev/null)" ]' ||
    fail "the window never appeared: $(tail -3 "$work/demo.log")"
wid=$(window_id)
xdotool mousemove $((width - 20)) $((height / 2))
within 50 sh -c "xprop -id $wid _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" || fail "never full screen: $(wm_state)"
sleep 1
shot "$work/show.png"
bars "$work/show.png" "$work/show-bars.png"
not_black "$work/show.png" || fail "the show is not on the screen at the start"
back || fail "not on screen as a kiosk at the start: $(report)"
echo "kiosk escapes: at the start $(wm_state)"

escape="minimize"
xdotool windowminimize "$wid"
come_back
echo "kiosk escapes ($escape): back"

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
echo "kiosk escapes ($escape): the window and the About box back"

escape="show desktop"
wmctrl -k on
come_back
echo "kiosk escapes ($escape): back"

escape="another desktop"
wmctrl -s 1
within 20 sh -c '[ "$(xprop -root _NET_CURRENT_DESKTOP | sed "s/.*= //")" = 1 ]' || fail "openbox did not switch"
come_back
echo "kiosk escapes ($escape): back on desktop $(current_desktop)"

# Still the staff's to end.
code=0
xdotool key --clearmodifiers ctrl+alt+q
within 50 sh -c "! kill -0 $demo_pid 2>/dev/null" || fail "Ctrl+Alt+Q did not end it"
reap "$demo_pid" || code=$?
[ "$code" -eq 0 ] || fail "Ctrl+Alt+Q ended it with exit code $code"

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
echo "kiosk escapes ($escape): a minimize stays"
echo "kiosk escapes: minimize, the About box's minimize, show desktop and another desktop all undone"
