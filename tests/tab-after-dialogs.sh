#!/usr/bin/env bash
# After each dialog the program shows, and whichever way it is closed, Tab
# still moves the keyboard's ring on the screen: under one desktop, named
# by the second argument: mutter-wayland, weston, sway (Wayland compositors
# nested in a private X server), openbox, xfwm4 or mutter-x11. Keys go in
# as a user's would, through that X server and the desktop (xdotool), and
# the ring is read from screenshots of what the desktop shows.
set -euo pipefail
demo=${1:?usage: tab-after-dialogs.sh path/to/tarvex_demo DESKTOP}
desktop=${2:?usage: tab-after-dialogs.sh path/to/tarvex_demo DESKTOP}
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work

fail() {
    echo "tab after dialogs ($desktop): $*" >&2
    exit 1
}

# What the user does, the keys that open the dialog, its title, the keys
# that close it. A row's setup runs before its keys: a document to print
# from, a documents folder that cannot be written.
rows=(
    "About, closed with OK|-|alt+f Down Return|About ...|Return"
    "About, closed with Escape|-|alt+f Down Return|About ...|Escape"
    "Print setup, OK|-|alt+f Down Down Down Return|Print setup|Return"
    "Print setup, Cancel|-|alt+f Down Down Down Return|Print setup|Escape"
    "the note after printing|open_document|ctrl+p|Note|Return"
    "an error box|documents_unwritable|ctrl+p|Error|Return"
)

# Whoever runs this, nobody included (sway will not run as root).
chmod 711 "$work"
as_user=()
case "$desktop" in
    sway) [ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups) ;;
esac
home=$work/home
mkdir -m 700 "$home"
[ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$home"
# The program with its modules, where that user can run them.
mkdir "$work/bin"
cp "$demo" "$(dirname "$demo")"/tarvex-*.so "$work/bin/"
chmod 755 "$work/bin" "$work/bin"/*

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
within 300 test -s "$work/display" || fail "the X server did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY

# A Wayland desktop's socket in the home's runtime folder.
wayland=""
case "$desktop" in
    mutter-wayland)
        wayland=tarvex-tab
        MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 XDG_RUNTIME_DIR=$home setsid dbus-run-session -- \
            mutter --nested --wayland --no-x11 --wayland-display=$wayland >"$work/desktop.log" 2>&1 &
        pids+=("-$!")
        ;;
    weston)
        wayland=tarvex-tab
        # No panel: its clock would change the screen.
        printf '[shell]\npanel-position=none\n' >"$work/weston.ini"
        XDG_RUNTIME_DIR=$home weston --backend=x11-backend.so --socket=$wayland --width=1024 --height=768 \
            --idle-time=0 --config="$work/weston.ini" >"$work/desktop.log" 2>&1 &
        pids+=($!)
        ;;
    sway)
        wayland="wayland-1"
        printf 'default_border normal\nxwayland disable\n' >"$work/sway.config"
        chmod 644 "$work/sway.config"
        "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home" DISPLAY="$DISPLAY" WLR_BACKENDS=x11 \
            WLR_RENDERER=pixman sway -c "$work/sway.config" >"$work/desktop.log" 2>&1 &
        pids+=($!)
        ;;
    openbox)
        openbox >"$work/desktop.log" 2>&1 &
        pids+=($!)
        ;;
    xfwm4)
        setsid dbus-run-session -- xfwm4 --compositor=off >"$work/desktop.log" 2>&1 &
        pids+=("-$!")
        ;;
    mutter-x11)
        setsid dbus-run-session -- mutter --x11 --replace >"$work/desktop.log" 2>&1 &
        pids+=("-$!")
        ;;
    *) fail "no such desktop; one of mutter-wayland weston sway openbox xfwm4 mutter-x11" ;;
esac
if [ -n "$wayland" ]; then
    within 300 test -S "$home/$wayland" || fail "the compositor did not start: $(tail -3 "$work/desktop.log")"
else
    wm_ready() {
        local check
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
        [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "# $check"
    }
    within 300 wm_ready || fail "the window manager did not start: $(tail -3 "$work/desktop.log")"
fi

# Away from the machine's session bus and printers; on Wayland, the
# protocol log tells where the keyboard is.
log=$work/demo.log
session=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_RUNTIME_DIR="$home" CUPS_SERVER="$work/no-cups")
# A sanitizer build keeps its options, its leak suppressions where the
# program's user can read them.
for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -z "${!v:-}" ] || session+=("$v=${!v}")
done
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]] && [ -r "${BASH_REMATCH[1]}" ]; then
    cp "${BASH_REMATCH[1]}" "$work/lsan.supp"
    chmod 644 "$work/lsan.supp"
    session=("${session[@]/${BASH_REMATCH[1]}/$work/lsan.supp}")
fi
if [ -n "$wayland" ]; then
    session+=(WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client)
else
    session+=(DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb)
fi
"${as_user[@]}" "${session[@]}" "$work/bin/tarvex_demo" >"$log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")

# The title of the window that has the keyboard ("" for none, "menu" for
# a menu). On Wayland, from what the compositor told the program; on X11,
# from the X server.
keyboard_at() {
    if [ -z "$wayland" ]; then
        xdotool getwindowfocus getwindowname 2>/dev/null || true
        return
    fi
    awk '
        function id(s) { sub(/^[^@#]*[@#]/, "", s); sub(/[^0-9].*/, "", s); return s }
        match($0, /create_surface\(new id wl_surface[@#][0-9]+/) { title[id(substr($0, RSTART + 22))] = "" }
        match($0, /get_xdg_surface\(new id xdg_surface[@#][0-9]+, wl_surface[@#][0-9]+/) {
            t = substr($0, RSTART, RLENGTH); surface_of[id(t)] = id(substr(t, index(t, ",")))
        }
        match($0, /xdg_surface[@#][0-9]+\.get_toplevel\(new id xdg_toplevel[@#][0-9]+/) {
            t = substr($0, RSTART, RLENGTH); toplevel[id(substr(t, index(t, "(")))] = surface_of[id(t)]
        }
        match($0, /xdg_surface[@#][0-9]+\.get_popup\(/) { title[surface_of[id(substr($0, RSTART))]] = "menu" }
        match($0, /xdg_toplevel[@#][0-9]+\.set_title\(".*"\)/) {
            t = substr($0, RSTART, RLENGTH); s = toplevel[id(t)]
            sub(/^[^"]*"/, "", t); sub(/"\)$/, "", t); title[s] = t
        }
        match($0, /wl_keyboard[@#][0-9]+\.enter\([0-9]+, wl_surface[@#][0-9]+/) { at = id(substr($0, RSTART + 20)) }
        / wl_keyboard[@#][0-9]+\.leave\(/ { at = "" }
        END { if (at != "") print title[at] }' "$log"
}
keyboard_in() { case "$(keyboard_at)" in "$1"*) return 0 ;; *) return 1 ;; esac }

shot() { import -window root "$work/$1.png"; }
changed_pixels() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
# True once the screen shows what it showed a moment ago.
settled() {
    shot now
    local n
    n=$(changed_pixels now last)
    mv "$work/now.png" "$work/last.png"
    [ "$n" = 0 ]
}
moved_from_before() { shot after && [ "$(changed_pixels before after)" != 0 ]; }
# A key, and the screen settled after it.
press() {
    xdotool key --clearmodifiers "$@"
    within 50 settled || true
}

# A key whose answer shows: sent, then waited for until the screen has
# changed and settled.
press_shown() {
    shot key-before
    xdotool key --clearmodifiers "$1"
    within 100 sh -c "import -window root '$work/key-now.png' &&
        [ \"\$(compare -metric AE '$work/key-before.png' '$work/key-now.png' null: 2>&1)\" != 0 ]" || true
    within 50 settled || true
}

# Tab changes a ring's worth of the screen: a few hundred pixels at most.
# A step of the show that happens to come between changes the picture too:
# then once more.
ring_moves() {
    local n
    for _ in 1 2; do
        within 50 settled || true
        cp "$work/last.png" "$work/before.png"
        xdotool key Tab
        within 100 moved_from_before || return 1
        within 50 settled || true
        n=$(changed_pixels before last)
        [ "$n" -lt 5000 ] && return 0
    done
    return 1
}

open_document() {
    press alt+f Return
}
# A folder nobody can print into, root included: a link to itself.
documents_unwritable() {
    rm -rf "$home/Documents"
    "${as_user[@]}" ln -s Documents "$home/Documents"
}

task="Tarvex Demonstration"
within 300 keyboard_in "$task" || fail "the program's window never had the keyboard (it is at \"$(keyboard_at)\"): $(grep -v '^\[' "$log" | tail -3)"
# The pointer over the desktop's window: some give the keyboard only so.
xdotool mousemove 512 400
within 50 settled || true
ring_moves || fail "Tab does not move the ring even before any dialog: $(keep "$work/before.png" "$work/last.png")"

dead=()
for row in "${rows[@]}"; do
    IFS='|' read -r what setup open title close <<<"$row"
    [ "$setup" = - ] || "$setup"
    # A key at a time, each once the screen has shown the last one's
    # answer (the menu open, its highlight moved): a busy machine's menu
    # may not be open yet when the next key comes.
    read -ra keys <<<"$open"
    # Opening is not what is tested: a key lost by a busy nested
    # compositor is given one more try, from a closed menu, and said.
    for try in 1 2; do
        for key in "${keys[@]:0:${#keys[@]}-1}"; do press_shown "$key"; done
        xdotool key --clearmodifiers "${keys[-1]}"
        within 150 keyboard_in "$title" && break
        [ "$try" = 2 ] &&
            fail "$what: the dialog never had the keyboard (it is at \"$(keyboard_at)\"): $(shot seen && keep "$work/seen.png")"
        echo "tab after dialogs ($desktop): $what: the dialog did not open; once more" >&2
        keyboard_in "$task" || press Escape
    done
    # shellcheck disable=SC2086
    xdotool key --clearmodifiers $close
    within 150 keyboard_in "$task" ||
        fail "$what: the keyboard did not come back to the program's window (it is at \"$(keyboard_at)\")"
    # The next rows still tell something: all are reported.
    if ring_moves; then
        echo "tab after dialogs ($desktop): $what: Tab moves the ring"
    else
        dead+=("$what")
        # Each row's screenshots under names of their own.
        cp "$work/before.png" "$work/row${#dead[@]}-before-tab.png"
        cp "$work/last.png" "$work/row${#dead[@]}-after-tab.png"
        echo "tab after dialogs ($desktop): $what: Tab no longer moves the ring (changed $(changed_pixels before last) pixels):" \
            "$(keep "$work/row${#dead[@]}-before-tab.png" "$work/row${#dead[@]}-after-tab.png")" >&2
    fi
done
[ ${#dead[@]} -eq 0 ] || fail "Tab no longer moves the ring after $(printf '%s; ' "${dead[@]}")"

kill -TERM "$demo_pid"
code=0
reap "$demo_pid" || code=$?
[ "$code" -eq 0 ] || fail "the program ended with exit code $code: $(grep -v '^\[' "$log" | tail -3)"
