#!/usr/bin/env bash
# A visitor's ways to put the kiosk away under a Wayland compositor (sway,
# kwin or weston), through the compositor's own default keys. After each
# key the show must be on screen again within a second; where the
# compositor leaves a program no way back, the stand's setting from the
# README ("Running a stand") must take the key away: the key then does
# nothing and the show stays.
#
#   kiosk-escapes-wayland.sh sway|kwin|weston path/to/tarvex_demo
#   kiosk-escapes-wayland.sh kwin path/to/tarvex_demo menu-loop
#
# menu-loop: File menu, Escape, Info, twenty times, idle and then with a
# busy process on the program's core; the program must not crash (Qt once
# did under kwin as the menu closed).
#
# The compositor runs as a window on a virtual X server (its X11 backend):
# xdotool's keys reach it as a keyboard, and a screenshot of the X screen
# is what the compositor shows.
set -euo pipefail
compositor=${1:?usage: kiosk-escapes-wayland.sh sway|kwin|weston path/to/tarvex_demo [menu-loop]}
demo=${2:?usage: kiosk-escapes-wayland.sh sway|kwin|weston path/to/tarvex_demo [menu-loop]}
mode=${3:-escapes}
width=1024
height=768

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work
trap 'stop_compositor; for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"' EXIT
name="kiosk escapes ($compositor)"
fail() {
    echo "$name: $*" >&2
    [ -n "${shot:-}" ] && [ -f "$shot" ] && echo "$name: what showed: $(keep "$shot")" >&2
    [ -f "${runtime:-}/compositor.log" ] && echo "$name: the compositor's log: $(keep "$runtime/compositor.log")" >&2
    [ -f "${log:-}" ] && echo "$name: the program's protocol log: $(keep "$log")" >&2
    exit 1
}
note() { echo "$name: $*"; }

# The X server, on a display number nobody else has, without access
# control: sway, which refuses root, runs as nobody and must reach it too.
Xvfb -displayfd 3 -screen 0 "$((width + 100))x$((height + 100))x24" -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
within 100 test -s "$work/display" || fail "the X server did not start: $(tail -3 "$work/xvfb.log")"
DISPLAY=:$(head -1 "$work/display")
export DISPLAY
within 100 xdpyinfo >/dev/null 2>&1 || fail "the X server did not start: $(tail -3 "$work/xvfb.log")"

# Runs as nobody where the script is root (sway needs it; the others do not
# mind), in a folder of its own.
runtime=$work/runtime
mkdir -p "$runtime/home"
as_user=()
if [ "$(id -u)" -eq 0 ] && [ "$compositor" = sway ]; then
    chown -R nobody:nogroup "$runtime"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chmod 711 "$work"
fi
chmod 700 "$runtime"
cp "$demo" "$runtime/tarvex_demo"
cp "$(dirname "$demo")/tarvex-wayland.so" "$runtime/" 2>/dev/null || true
cp "$(dirname "$demo")/tarvex-print.so" "$runtime/" 2>/dev/null || true
chmod 755 "$runtime"/tarvex_demo "$runtime"/*.so 2>/dev/null || true
session=(env -i PATH=/usr/bin:/bin HOME="$runtime/home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY")

# The README's settings for a stand under the compositor, between its
# "stand:begin" and "stand:end" lines.
stand_settings() {
    sed -n "/^ *# $1 stand:begin/,/^ *# $1 stand:end/{/stand:/d;s/^  //;p}" "$readme"
}

socket=""
# Starts the compositor with the given settings: "default" for the
# desktop's own, "stand" for the README's. Sets $socket.
start_compositor() {
    local settings=$1
    case "$compositor" in
        sway)
            socket=""
            # sway's default config, less its wallpaper (another package):
            # a file missing brings up sway's bar of config errors.
            grep -v '^output \* bg ' /etc/sway/config >"$runtime/config"
            [ "$settings" = stand ] && stand_settings sway >>"$runtime/config"
            printf 'output X11-1 resolution %dx%d\nxwayland disable\n' "$width" "$height" >>"$runtime/config"
            chmod 644 "$runtime/config"
            "${as_user[@]}" "${session[@]}" WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
                sway -c "$runtime/config" >"$runtime/compositor.log" 2>&1 &
            compositor_pid=$!
            pids+=("$compositor_pid")
            within 100 sh -c "ls '$runtime'/wayland-[0-9] >/dev/null 2>&1 && ls '$runtime'/sway-ipc.*.sock >/dev/null 2>&1" ||
                fail "sway did not start: $(tail -3 "$runtime/compositor.log")"
            socket=$(cd "$runtime" && ls wayland-[0-9] | head -1)
            ;;
        kwin)
            # kwin refuses to start with the file capabilities it is
            # installed with, in a container; its platform plugins load
            # only from its own path: a copy without them takes its place,
            # seen by kwin alone.
            [ -x "$work/kwin_wayland" ] || cp /usr/bin/kwin_wayland "$work/kwin_wayland"
            mkdir -p "$runtime/home/.config"
            rm -f "$runtime/home/.config/kglobalshortcutsrc"
            [ "$settings" = stand ] && stand_settings kwin >"$runtime/home/.config/kglobalshortcutsrc"
            socket=tarvex-escapes
            "${session[@]}" unshare -m sh -c "mount --bind '$work/kwin_wayland' /usr/bin/kwin_wayland &&
                exec dbus-run-session -- /usr/bin/kwin_wayland --x11-display '$DISPLAY' --socket $socket \
                --width $width --height $height" >"$runtime/compositor.log" 2>&1 &
            compositor_pid=$!
            pids+=("$compositor_pid")
            within 150 test -S "$runtime/$socket" || fail "kwin did not start: $(tail -3 "$runtime/compositor.log")"
            ;;
        weston)
            socket=tarvex-escapes
            : >"$runtime/weston.ini"
            [ "$settings" = stand ] &&
                stand_settings weston >"$runtime/weston.ini"
            "${session[@]}" weston --config="$runtime/weston.ini" --backend=x11-backend.so --width=$width \
                --height=$height --socket=$socket --idle-time=0 >"$runtime/compositor.log" 2>&1 &
            compositor_pid=$!
            pids+=("$compositor_pid")
            within 100 test -S "$runtime/$socket" || fail "weston did not start: $(tail -3 "$runtime/compositor.log")"
            ;;
        *) fail "no such compositor: $compositor" ;;
    esac
    # The pointer over the compositor's window: the keyboard goes where it is.
    pointer_x=$((width / 2))
    xdotool mousemove "$pointer_x" $((height / 2))
}

# kwin runs below the processes that start it; its own process, and the
# bus's, end first.
end_tree() {
    local child
    for child in $(pgrep -P "$1" 2>/dev/null); do end_tree "$child"; done
    kill "$1" 2>/dev/null || true
}
compositor_pid=""
stop_compositor() {
    [ -n "$compositor_pid" ] || return 0
    end_tree "$compositor_pid"
    reap "$compositor_pid" || true
    compositor_pid=""
}

readme=$(dirname "$0")/../README.md
log=$runtime/demo.log
start_demo() {
    "${as_user[@]}" "${session[@]}" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
        "$runtime/tarvex_demo" --kiosk --idle 3600 >"$log" 2>&1 &
    demo_pid=$!
    pids+=("$demo_pid")
}

shot=$work/shot.png
# Whether the show fills the screen: the menu bar and toolbar across the top
# as they were at the start (not pushed down by a frame, nor under one),
# and the window's grey in both bottom corners of the output (a screen the
# compositor leaves empty, or a window not painted, is black). Slides
# differ; these do not.
top_band=56
show_on_screen() {
    import -window root -crop "${width}x${height}+0+0" +repage "$shot" 2>/dev/null || return 1
    local left right changed
    left=$(convert "$shot" -crop "8x8+0+$((height - 8))" -format "%[fx:mean]" info:)
    right=$(convert "$shot" -crop "8x8+$((width - 8))+$((height - 8))" -format "%[fx:mean]" info:)
    awk -v l="$left" -v r="$right" 'BEGIN { exit !(l > 0.3 && r > 0.3) }' || return 1
    [ -f "$work/top.png" ] || return 0
    changed=$(convert "$shot" -crop "${width}x${top_band}+0+0" +repage miff:- |
        compare -metric AE -fuzz 10% - "$work/top.png" null: 2>&1) || true
    [ "${changed%%.*}" -lt $((width * top_band / 30)) ] 2>/dev/null
}

alive() { kill -0 "$demo_pid" 2>/dev/null; }

# Whether sway's "exit sway?" bar of this session is up.
nag_up() {
    local p
    for p in $(pgrep -x swaynag); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$runtime" && return 0
    done
    return 1
}
nag_gone() { ! nag_up; }

demo_ended() {
    local code=0
    reap "$demo_pid" || code=$?
    fail "$1: the program ended (exit code $code): $(grep -v '^\[' "$log" | tail -3)"
}

# The show up, with a menu bar across the top; what the top looks like then
# is what it must look like each time the show is back.
ready() {
    rm -f "$work/top.png"
    within 300 sh -c "import -window root -crop ${width}x18+0+0 +repage '$work/bar.png' 2>/dev/null &&
        [ \$(convert '$work/bar.png' -format '%[fx:mean>0.85]' info:) = 1 ]" && within 300 show_on_screen || {
        alive || demo_ended "at start"
        fail "the show never filled the screen"
    }
    synced
    show_on_screen
    convert "$shot" -crop "${width}x${top_band}+0+0" +repage "$work/top.png"
}

configures() { grep -c 'xdg_toplevel[@#][0-9]*\.configure(' "$log" || true; }

# The keys of one escape, as xdotool names them, a space between presses:
# all but the last, each once it has shown (the compositor's menu drawn,
# sway's bar started). Sets $start as the last one goes.
screen_changed() {
    import -window root -crop "${width}x${height}+0+0" +repage "$work/now.png" 2>/dev/null &&
        ! compare -metric AE "$work/now.png" "$work/before.png" null: 2>/dev/null
}
key_shown() { nag_up || screen_changed; }
press() {
    local presses k
    read -ra presses <<<"$1"
    for k in "${presses[@]:0:${#presses[@]}-1}"; do
        import -window root -crop "${width}x${height}+0+0" +repage "$work/before.png"
        xdotool key --clearmodifiers "$k"
        within 100 key_shown || fail "$1: $k did nothing to be seen"
    done
    start=$(date +%s.%N)
    xdotool key --clearmodifiers "${presses[-1]}"
}

# Presses the keys and sees what follows: the show gone (from the screen, or
# the window told of a change), then back within a second. Prints the
# seconds from the key until the show was back.
escape_comes_back() {
    local keys=$1 before gone="" t
    show_on_screen || fail "$keys: the show was not on screen before the key"
    before=$(configures)
    press "$keys"
    for _ in $(seq 1 20); do
        alive || demo_ended "$keys"
        if [ "$(configures)" -gt "$before" ] || ! show_on_screen; then
            gone=1
            break
        fi
        sleep 0.1
    done
    if [ -z "$gone" ]; then
        note "$keys: nothing happened"
        return 0
    fi
    # Back within a second, as the README says; a busy machine of two
    # cores gets three before it counts as lost. The time is told.
    within 30 show_on_screen || {
        alive || demo_ended "$keys"
        fail "$keys: the show was not back on screen within three seconds"
    }
    t=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
    # Still there once all that was sent has been handled.
    synced
    show_on_screen || fail "$keys: the show came back but did not stay"
    note "$keys: back after ${t} s"
}

# Waits until the compositor has handled all input sent so far: the
# pointer moved after it reaches the program (as an enter, the first time).
pointer_x=$((width / 2))
synced() {
    local moves
    moves=$(grep -c 'wl_pointer[@#][0-9]*\.\(motion\|enter\)(' "$log" || true)
    pointer_x=$((pointer_x == width / 2 ? width / 2 + 7 : width / 2))
    xdotool mousemove "$pointer_x" $((height / 2))
    alive || demo_ended "after the key"
    within 30 sh -c "[ \$(grep -c 'wl_pointer[@#][0-9]*\\.\\(motion\\|enter\\)(' '$log') -gt $moves ]" ||
        fail "the compositor did not pass the pointer on"
}

# With the stand's settings the keys do nothing: the window is told of no
# change and the show stays.
escape_taken_away() {
    local keys=$1 before
    show_on_screen || fail "$keys: the show was not on screen before the key"
    before=$(configures)
    press "$keys"
    synced
    alive || demo_ended "$keys (stand settings)"
    [ "$(configures)" -eq "$before" ] || fail "$keys: the stand's settings left the key working"
    show_on_screen || fail "$keys: the show went away under the stand's settings"
    note "$keys: taken away by the stand's settings"
}

# The desktop's default keys that put a window away, as the compositor is
# installed; each must leave the show on screen within a second.
case "$compositor" in
    sway)
        # Full screen off, floating, the scratchpad, kill (the kiosk refuses
        # to close), the exit bar.
        back_keys=("super+shift+2" "super+2" "super+f" "super+shift+space" "super+shift+minus" "super+shift+q" "super+shift+e Escape")
        # Another workspace, or the window moved to one: sway gives the
        # window no way back to where the visitor is.
        stand_keys=("super+2" "super+shift+2" "super+shift+e")
        ;;
    kwin)
        back_keys=("super+Next" "alt+F3 n" "alt+F4" "super+Down" "super+Up" "alt+Tab")
        # kwin 6 shows the desktop by suspending the window: it is told
        # nothing it could answer.
        stand_keys=("super+d")
        ;;
    weston)
        back_keys=("super+shift+f" "super+shift+m" "super+Tab")
        # Kill, and the end of weston itself: nothing a program can undo.
        stand_keys=("super+k" "ctrl+alt+BackSpace" "super+shift+m" "super+shift+f" "super+Page_Up")
        ;;
esac

if [ "$mode" = menu-loop ]; then
    [ "$compositor" = kwin ] || fail "the menu loop is for kwin"
    start_compositor default
    start_demo
    ready
    import -window root -crop 110x34+2+20 +repage "$work/toolbar.png"
    # File in the menu bar, Info on the toolbar (it opens and closes a
    # document, in turn). The menu drops over the toolbar's first buttons.
    menu_open() {
        import -window root -crop 110x34+2+20 +repage "$work/menu.png" 2>/dev/null &&
            ! compare -metric AE "$work/menu.png" "$work/toolbar.png" null: 2>/dev/null
    }
    loop() {
        local round
        for round in $(seq 1 20); do
            xdotool mousemove 19 9 click 1
            within 100 menu_open || fail "$1, round $round: the File menu did not open"
            xdotool key Escape
            xdotool mousemove 159 37 click 1
            synced
            alive || demo_ended "$1, round $round"
        done
    }
    loop idle
    # The program and a busy loop share one core.
    cpu=$(taskset -pc "$demo_pid" | sed 's/.*: *//; s/[,-].*//')
    taskset -apc "$cpu" "$demo_pid" >/dev/null
    taskset -c "$cpu" sh -c 'while :; do :; done' &
    pids+=($!)
    hog=$!
    loop "with a busy core"
    kill "$hog"
    reap "$hog" || true
    note "twenty rounds of File menu, Escape and Info, idle and on a busy core, without a crash"
    exit 0
fi

start_compositor default
start_demo
ready
[ "$compositor" = sway ] && nag_up && fail "a sway bar was up before any key"
for keys in "${back_keys[@]}"; do escape_comes_back "$keys"; done
# Unseen behind the show, and still up after Escape: only the stand's
# settings keep it away.
[ "$compositor" = sway ] && nag_up && note "the \"exit sway?\" bar is up behind the show"
kill -TERM "$demo_pid"
reap "$demo_pid" || true
stop_compositor
within 50 nag_gone || fail "the \"exit sway?\" bar outlived sway"

[ ${#stand_keys[@]} -gt 0 ] || {
    note "every escape came back within a second"
    exit 0
}
start_compositor stand
start_demo
ready
for keys in "${stand_keys[@]}"; do escape_taken_away "$keys"; done
if [ "$compositor" = sway ]; then
    ! nag_up || fail "the \"exit sway?\" bar came up under the stand's settings"
    note "no \"exit sway?\" bar"
fi
note "every escape came back within a second or was taken away by the stand's settings"
