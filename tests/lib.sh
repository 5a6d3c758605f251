# What the end-to-end test scripts share. Sourced, not run.

# What a script calls itself in what it says; it may set its own.
label=$(basename "$0" .sh)

# Runs the script again on an X server of its own of the given size,
# unless it already runs there: in_private_x 1024x768 "$@".
in_private_x() {
    local size=$1 flag
    shift
    flag=TARVEX_IN_X_$(basename "$0" .sh | tr -c 'A-Za-z0-9\n' _)
    if [ -z "${!flag:-}" ]; then
        # Two xvfb-run -a started together both take the first free
        # display; each search starts somewhere else.
        exec env "$flag=1" xvfb-run -a -n "${X_DISPLAY_FROM:-$((100 + $$ % 800))}" \
            -s "-noreset -screen 0 ${size}x24" "$0" "$@"
    fi
    unset QT_QPA_PLATFORM
}

# Waits until a window manager runs: the root names a check window that
# names itself (one left by the last manager names a window that is gone).
# A busy machine may take its time: 30 s.
wm_ready() {
    local check
    for _ in $(seq 1 300); do
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
        [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "# $check" && return 0
        sleep 0.1
    done
    return 1
}

# A failure: one line that names the script and what went wrong, then what
# the script's on_failure adds (what it saw), and exit code 1.
fail() {
    echo "$label: $*" >&2
    if declare -F on_failure >/dev/null; then on_failure >&2 || true; fi
    exit 1
}

# Sets up a private folder, $work, and a list for the processes the script
# starts, $pids: both gone when the script ends, however it ends. A script's
# on_exit runs first, for what needs more than a kill.
make_work() {
    work=$(mktemp -d)
    chmod 700 "$work"
    pids=()
    trap 'if declare -F on_exit >/dev/null; then on_exit || true; fi
          for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"' EXIT
}

# Copies files out of $work to a folder that outlives the script (kept/ in
# the folder it runs in, or $KEEP_DIR) and names them on one line, for a
# failure to point to what it saw.
keep() {
    local dir f
    dir=${KEEP_DIR:-$PWD/kept}/$(basename "$0" .sh)
    mkdir -p "$dir"
    for f in "$@"; do cp "$f" "$dir/" && printf '%s ' "$dir/$(basename "$f")"; done
}

# Waits for a process of $pids to end, takes it off the list and returns
# its exit code: once ended, its number may soon be another process's, on a
# busy machine within the test, which the cleanup must then not kill.
reap() {
    local code=0 p kept=()
    wait "$1" || code=$?
    for p in "${pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
    pids=("${kept[@]}")
    return "$code"
}

# Runs a command every tenth of a second until it succeeds, at most N times:
# within N command...
within() {
    local tenths=$1
    shift
    for _ in $(seq 1 "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Whether the screenshot shows the caption whole at the bottom of a window
# whose client area starts at x and ends at y `bottom`: its frame's bottom
# line, and some text on the paper of each of its two lines. Prints what it
# saw. A surface not drawn yet is black: dark like text, with no paper.
caption_in() {
    local shot=$1 x=$2 bottom=$3 frame line1 line2
    frame=$(convert "$shot" -crop "200x1+$((x + 2))+$((bottom - 4))" -threshold 50% -format "%[fx:mean]" info:)
    line1=$(convert "$shot" -crop "400x17+$((x + 5))+$((bottom - 43))" -threshold 50% -format "%[fx:mean]" info:)
    line2=$(convert "$shot" -crop "400x17+$((x + 5))+$((bottom - 25))" -threshold 50% -format "%[fx:mean]" info:)
    echo "frame $frame, lines $line1 $line2 white"
    awk -v f="$frame" -v a="$line1" -v b="$line2" 'BEGIN { exit !(f < 0.05 && a > 0.3 && a < 0.97 && b > 0.3 && b < 0.97) }'
}
