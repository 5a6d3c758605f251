#!/usr/bin/env bash
# Starts the real program on a virtual X server, waits for its window, then
# ends it twice: once through File > Exit, once as a session would (SIGTERM).
# Each run must end with exit code 0.
set -euo pipefail
demo=${1:?usage: smoke.sh path/to/tarvex_demo}

if [ -z "${SMOKE_INSIDE_XVFB:-}" ]; then
    exec env SMOKE_INSIDE_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM

wait_for_window() {
    for _ in $(seq 1 100); do
        if xwininfo -root -tree 2>/dev/null | grep -q '"Tarvex Demonstration "'; then return 0; fi
        sleep 0.1
    done
    echo "smoke: the window never appeared" >&2
    return 1
}

run_and_end() {
    local how=$1
    "$demo" &
    local pid=$!
    wait_for_window || { kill -9 "$pid"; return 1; }
    local code=0 attempt
    # A slow machine (a sanitizer build) may not have its menu open when the
    # keys come: try again rather than fail.
    for attempt in 1 2 3 4 5; do
        case $how in
            menu)
                xdotool mousemove 15 10 click 1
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
        echo "smoke: '$how' did not end the program" >&2
        kill -9 "$pid"
        return 1
    fi
    wait "$pid" || code=$?
    if [ "$code" -ne 0 ]; then
        echo "smoke: '$how' ended with exit code $code" >&2
        return 1
    fi
    echo "smoke: '$how' ended the program with exit code 0"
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
        [ "$attempt" -eq 1 ] && { xdotool mousemove 160 40 click 1; sleep 1; }
        xdotool mousemove 71 102 click 1
        for _ in $(seq 1 50); do [ -f "$pdf" ] && break 2; sleep 0.1; done
    done
    local ok=0
    if [ ! -f "$pdf" ]; then
        echo "smoke: printing made no $pdf" >&2
        ok=1
    elif ! pdftotext "$pdf" - | grep -q "TARVEX"; then
        echo "smoke: $pdf does not hold the information sheet" >&2
        ok=1
    fi
    kill -TERM "$pid"
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null && { echo "smoke: the program did not end after printing" >&2; ok=1; }
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
    [ "$ok" -eq 0 ] && echo "smoke: the Print button made $pdf"
    return "$ok"
}

run_and_end menu
run_and_end signal
print_a_document
