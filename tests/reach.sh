#!/usr/bin/env bash
# Every document window stays within reach. On a virtual X server of
# 1024 x 768 and one of 800 x 600, bare and under openbox, it opens the four
# documents with the toolbar's buttons and cascades them (Window > Cascade),
# and reads the screen: not every close box shows. Then it scrolls the task
# window with its horizontal scroll bar, as a user would, until every close
# box shows, and clicks each, the front one first: each document closes, and
# once the last has, the bars are gone and the show's caption is whole again.
# The screenshots are kept (kept/reach/), named by size and desktop.
set -euo pipefail
demo=${1:?usage: reach.sh path/to/tarvex_demo}
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${REACH_SIZE:-}" ]; then
    code=0
    for size in 1024x768 800x600; do
        # Each on a server of its own, its search starting at its own number
        # so that tests run side by side do not meet.
        REACH_SIZE=$size xvfb-run -a -n $((100 + $$ % 800)) -s "-noreset -screen 0 ${size}x24" "$0" "$@" || code=1
    done
    exit "$code"
fi
unset QT_QPA_PLATFORM
# shellcheck source=tests/lib.sh
source "$here/lib.sh"
make_work
mode=bare

fail() {
    echo "reach ($REACH_SIZE, $mode): $*" >&2
    return 1
}
say() { echo "reach ($REACH_SIZE, $mode): $*"; }

window_id() { xdotool search --name '^Tarvex Demonstration $' 2>/dev/null | head -1; }
viewable() {
    local id
    id=$(window_id)
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable
}
# Clicks at a point of the window (menu bar included).
click_at() { xdotool mousemove --window "$(window_id)" "$1" "$2" click 1; }

shot() { import -window root "$1"; }
# The close boxes a screenshot shows, "x y" a line (screen coordinates).
crosses() { convert "$1" ppm:- | "$here/closeboxes.py"; }
count() { if [ -s "$1" ]; then wc -l <"$1"; else echo 0; fi; }

# The screen has changed from the screenshot $1 and stands still: the same
# in two screenshots in a row. The last is left in $work/now.png.
changed_from() {
    shot "$work/now.png"
    [ "$(compare -metric AE "$1" "$work/now.png" null: 2>&1 || true)" != 0 ] || return 1
    shot "$work/again.png"
    [ "$(compare -metric AE "$work/now.png" "$work/again.png" null: 2>&1 || true)" = 0 ]
}
still() {
    shot "$work/now.png"
    shot "$work/again.png"
    [ "$(compare -metric AE "$work/now.png" "$work/again.png" null: 2>&1 || true)" = 0 ]
}

# Does something and waits, at most 5 s, for the screen to change and settle.
step() {
    local what=$1
    shift
    shot "$work/before.png"
    "$@"
    within 50 changed_from "$work/before.png" || fail "the screen did not change after $what"
}

reach_every_close_box() {
    local tag=${REACH_SIZE}-$mode geometry x y w h pid ok=0
    "$demo" >"$work/demo.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    within 100 viewable || { fail "the window never appeared"; return 1; }
    within 50 still || true
    geometry=$(xwininfo -id "$(window_id)")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
    w=$(sed -n 's/.*Width: *//p' <<<"$geometry")
    h=$(sed -n 's/.*Height: *//p' <<<"$geometry")

    # Info, OrderForm, Questions, Reviews; then Window > Cascade.
    for bx in 160 203 246 289; do step "the button at $bx" click_at "$bx" 40 || return 1; done
    step "opening the Window menu" click_at 65 8 || return 1
    step "Cascade" xdotool key Down Down Return || return 1
    cp "$work/now.png" "$work/$tag-cascaded.png"
    crosses "$work/$tag-cascaded.png" >"$work/seen"
    say "after Cascade $(count "$work/seen") of 4 close boxes show"
    [ "$(count "$work/seen")" -lt 4 ] || fail "every close box shows before any scrolling: nothing to reach" || ok=1

    # Pages to the right in the horizontal bar's trough, just left of its
    # arrow and the corner, until every close box shows.
    local pages=0
    while [ "$(count "$work/seen")" -lt 4 ] && [ "$pages" -lt 10 ]; do
        step "a click in the horizontal scroll bar" click_at $((w - 40)) $((h - 6)) || break
        pages=$((pages + 1))
        crosses "$work/now.png" >"$work/seen"
    done
    cp "$work/now.png" "$work/$tag-scrolled.png"
    say "after $pages page(s) to the right $(count "$work/seen") of 4 close boxes show: $(tr '\n' ';' <"$work/seen")"
    [ "$(count "$work/seen")" -eq 4 ] || { fail "scrolling did not bring every close box in view"; ok=1; }

    # Any box that shows is on top and closes its document; the one that
    # comes to the front then shows its own. Four clicks close the four, or
    # one is left over the show when they are done.
    local n=4 bx by
    while [ "$ok" -eq 0 ] && [ "$n" -gt 0 ]; do
        [ "$(count "$work/seen")" -gt 0 ] || { fail "no close box shows with $n documents open"; ok=1; break; }
        read -r bx by < <(sort -k2,2n "$work/seen" | tail -1)
        step "clicking the close box at $bx,$by" xdotool mousemove "$bx" "$by" click 1 || { ok=1; break; }
        if crosses "$work/now.png" | grep -qx "$bx $by"; then fail "the close box at $bx,$by is still there"; ok=1; fi
        n=$((n - 1))
        cp "$work/now.png" "$work/$tag-closed-$((4 - n)).png"
        crosses "$work/now.png" >"$work/seen"
        say "clicked the close box at $bx,$by; $n to go, $(count "$work/seen") close boxes show"
    done
    if [ "$ok" -eq 0 ]; then
        within 50 still || true
        cp "$work/now.png" "$work/$tag-closed.png"
        # No bar over the caption's foot, none down the grey right side.
        local side
        side=$(convert "$work/$tag-closed.png" -crop "6x$((h / 3))+$((x + w - 8))+$((y + h / 3))" -unique-colors txt:- |
            tail -n +2 | awk '{ print $3 }' | tr '\n' ' ')
        [ "$side" = "#808080 " ] || fail "the right edge shows $side, not the show's grey alone: a bar is left" || ok=1
        caption_in "$work/$tag-closed.png" "$x" $((y + h)) >/dev/null ||
            fail "the caption is not whole once every document is closed: a bar is left over it" || ok=1
        [ "$ok" -eq 0 ] && say "every close box was clicked; the bars are gone"
    fi
    keep "$work/$tag"-*.png >/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
    reap "$pid" || true
    return "$ok"
}

code=0
reach_every_close_box || code=1

wm=""
start_wm() {
    mode=$1
    shift
    "$@" >/dev/null 2>&1 &
    wm=$!
    pids+=("$wm")
    wm_ready || fail "the window manager did not start within 30 s"
}
if start_wm openbox openbox; then
    reach_every_close_box || code=1
else
    code=1
fi
kill "$wm" 2>/dev/null || true
reap "$wm" || true
exit "$code"
