#!/usr/bin/env bash
# Starts the real program on a virtual X server, first bare, then under two
# window managers (openbox, xfwm4). Each time it waits for the window, checks
# that it fills the screen (under a window manager: in its maximized state,
# its frame over the work area, the caption's two lines on the screen), ends
# it through File > Exit and as a session would (SIGTERM), each with exit
# code 0, and presses a document's Print button to find the PDF it makes.
set -euo pipefail
demo=${1:?usage: smoke.sh path/to/tarvex_demo}
width=1024
height=768

if [ -z "${SMOKE_INSIDE_XVFB:-}" ]; then
    # Two xvfb-run -a started together both take :99; starting each search
    # at its own number keeps parallel tests on servers of their own.
    exec env SMOKE_INSIDE_XVFB=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-noreset -screen 0 ${width}x${height}x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
mode=bare
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"

fail() {
    echo "smoke ($mode): $*" >&2
    return 1
}

window_id() { xdotool search --name '^Tarvex Demonstration $' 2>/dev/null | head -1; }

wait_for_window() {
    for _ in $(seq 1 100); do
        if [ -n "$(window_id)" ] && xwininfo -id "$(window_id)" 2>/dev/null | grep -q "IsViewable"; then
            sleep 0.3  # let it settle where it is put
            return 0
        fi
        sleep 0.1
    done
    fail "the window never appeared"
}

# Clicks at a point of the window's client area (menu bar included).
click_at() { xdotool mousemove --window "$(window_id)" "$1" "$2" click 1; }

check_fills_screen() {
    local wid geometry x y w h
    wid=$(window_id)
    geometry=$(xwininfo -id "$wid")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
    w=$(sed -n 's/.*Width: *//p' <<<"$geometry")
    h=$(sed -n 's/.*Height: *//p' <<<"$geometry")
    if [ "$mode" != bare ]; then
        xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT || fail "not maximized" || return 1
        xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "not maximized" || return 1
        local extents top
        extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //')
        top=$(cut -d, -f3 <<<"$extents" | tr -d ' ')
        [ "$x" -eq 0 ] && [ "$w" -eq "$width" ] && [ $((y - top)) -eq 0 ] && [ $((y + h)) -eq "$height" ] ||
            fail "the frame does not cover the work area: client ${w}x${h}+${x}+${y}, frame top $top" || return 1
    else
        [ "$x" -eq 0 ] && [ "$y" -eq 0 ] && [ "$w" -eq "$width" ] && [ "$h" -eq "$height" ] ||
            fail "the window does not fill the screen: ${w}x${h}+${x}+${y}" || return 1
    fi
    check_caption "$x" "$y" "$w" "$h" || return 1
    echo "smoke ($mode): the window fills the screen and shows both caption lines"
}

# The caption band runs along the bottom of the client area, 45 pixels high;
# the window may show a moment before it is drawn.
check_caption() {
    local x=$1 y=$2 shot seen="" whole=""
    shot=$(mktemp --suffix=.png)
    for _ in $(seq 1 30); do
        import -window root "$shot"
        seen=$(caption_in "$shot" "$x" $((y + $4))) && whole=1 && break
        sleep 0.1
    done
    rm -f "$shot"
    [ -n "$whole" ] || fail "the caption is not whole on the screen ($seen)" || return 1
}

run_and_end() {
    local how=$1
    "$demo" &
    local pid=$!
    if ! wait_for_window; then
        # Seen once under the sanitizers: the program gone before its window
        # showed, saying nothing. Told with its exit code, and tried again.
        kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; return 1; }
        local early=0
        wait "$pid" || early=$?
        echo "smoke ($mode): the program ended before its window showed, with exit code $early; once more" >&2
        "$demo" &
        pid=$!
        wait_for_window || { kill -9 "$pid" 2>/dev/null; return 1; }
    fi
    if [ "$how" = menu ]; then check_fills_screen || { kill -9 "$pid"; return 1; }; fi
    local code=0 attempt
    # A slow machine (a sanitizer build) may not have its menu open when the
    # keys come: try again rather than fail.
    for attempt in 1 2 3 4 5; do
        case $how in
            menu)
                click_at 15 10
                sleep 1
                xdotool key Down Down Down Return
                ;;
            signal)
                [ "$attempt" -eq 1 ] && kill -TERM "$pid"
                ;;
        esac
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        fail "'$how' did not end the program"
        return 1
    fi
    wait "$pid" || code=$?
    [ "$code" -eq 0 ] || fail "'$how' ended with exit code $code" || return 1
    echo "smoke ($mode): '$how' ended the program with exit code 0"
}

# Opens the information sheet, presses its Print button and finds the PDF
# that a machine without a printer makes in the documents folder.
print_a_document() {
    local home
    home=$(mktemp -d)
    HOME=$home XDG_CONFIG_HOME=$home/.config "$demo" &
    local pid=$!
    wait_for_window || { kill -9 "$pid"; rm -rf "$home"; return 1; }
    local pdf="$home/Documents/Information about Tarvex.pdf" attempt
    for attempt in 1 2 3; do
        # The toolbar's Info button, then the document's Print button.
        [ "$attempt" -eq 1 ] && { click_at 160 40; sleep 1; }
        click_at 71 102
        for _ in $(seq 1 50); do [ -f "$pdf" ] && break 2; sleep 0.1; done
    done
    local ok=0
    if [ ! -f "$pdf" ]; then
        fail "printing made no $pdf" || ok=1
    elif ! grep -q "TARVEX" <<<"$(pdftotext "$pdf" -)"; then
        fail "$pdf does not hold the information sheet" || ok=1
    fi
    kill -TERM "$pid"
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null && { fail "the program did not end after printing" || ok=1; }
    local code=0
    wait "$pid" 2>/dev/null || code=$?
    [ "$code" -eq 0 ] || { fail "ending after printing gave exit code $code" || ok=1; }
    rm -rf "$home"
    [ "$ok" -eq 0 ] && echo "smoke ($mode): the Print button made the PDF"
    return "$ok"
}

# The window's bottom edge on the screen, and the work area's.
client_bottom() {
    local geometry
    geometry=$(xwininfo -id "$(window_id)")
    echo $(($(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry") + $(sed -n 's/.*Height: *//p' <<<"$geometry")))
}
work_area_bottom() { xprop -root _NET_WORKAREA | sed 's/.*= //' | awk -F', *' '{ print $2 + $4 }'; }

# A panel that comes and goes while the program runs: the maximized window
# is fitted to the work area each time, its caption above the panel.
follow_a_panel() {
    "$demo" &
    local pid=$! dock ok=0 want
    wait_for_window || { kill -9 "$pid"; return 1; }
    for step in "comes" "goes"; do
        if [ "$step" = comes ]; then
            "$(dirname "$0")/dock.py" 60 &
            dock=$!
            for _ in $(seq 1 50); do [ "$(work_area_bottom)" -eq $((height - 60)) ] && break; sleep 0.1; done
        else
            kill "$dock"
            wait "$dock" 2>/dev/null || true
            for _ in $(seq 1 50); do [ "$(work_area_bottom)" -eq "$height" ] && break; sleep 0.1; done
        fi
        want=$(work_area_bottom)
        for _ in $(seq 1 200); do [ "$(client_bottom)" -eq "$want" ] && break; sleep 0.1; done
        sleep 0.3  # drawn at its new size
        if [ "$(client_bottom)" -ne "$want" ]; then
            fail "when a panel $step, the window ends at $(client_bottom), not at the work area's bottom $want" || ok=1
        else
            local geometry
            geometry=$(xwininfo -id "$(window_id)")
            check_caption "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")" \
                "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")" \
                "$(sed -n 's/.*Width: *//p' <<<"$geometry")" "$(sed -n 's/.*Height: *//p' <<<"$geometry")" || ok=1
        fi
    done
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    [ "$ok" -eq 0 ] && echo "smoke ($mode): the window follows a panel that comes and goes"
    return "$ok"
}

run_all() {
    run_and_end menu
    run_and_end signal
    print_a_document
    [ "$mode" = bare ] || follow_a_panel
}

run_all

wm=""
# Its helpers too (xfwm4's private bus): a failure ends the script here.
trap '[ -z "$wm" ] || stop_wm' EXIT
start_wm() {
    mode=$1
    shift
    "$@" >/dev/null 2>&1 &
    wm=$!
    wm_ready || fail "the window manager did not start within 30 s"
}
stop_wm() {
    local helpers
    helpers=$(pgrep -P "$wm" || true)
    kill "$wm" $helpers 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    wm=""
}

start_wm openbox openbox
run_all
stop_wm

# xfwm4 maximizes only a window that offers the maximize function; its
# settings daemon is not needed, and a private bus keeps it from starting one.
start_wm xfwm4 dbus-run-session -- xfwm4 --compositor=off
run_all
stop_wm
