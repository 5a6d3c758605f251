#!/usr/bin/env bash
# Runs the program's command line the way a user at a terminal would, with
# no display anywhere: --help and --version answer on stdout, anything else
# that looks like an option is refused with one line on stderr, and a
# display, platform or screen that is not there is said so in one line.
set -euo pipefail
demo=${1:?usage: cli.sh path/to/tarvex_demo}

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work

# arguments | exit code | pattern stdout must match | the one line stderr
# must hold (an empty column means that stream stays empty)
cases=(
    "--help|0|Tarvex|"
    "-h|0|-platform|"
    "--version|0|^tarvex_demo 1.0.0$|"
    "--frobnicate|2||tarvex_demo: unknown option '--frobnicate' (try --help)"
    "-x|2||tarvex_demo: unknown option '-x' (try --help)"
    "-platform=xcb|2||tarvex_demo: unknown option '-platform=xcb' (try --help)"
    "-style fusion --nonsense|2||tarvex_demo: unknown option '--nonsense' (try --help)"
    "slides.txt|2||tarvex_demo: unexpected argument 'slides.txt' (try --help)"
    "-platform|2||tarvex_demo: missing value for option '-platform' (try --help)"
    "--help|0|--kiosk|"
    "--help|0|Ctrl\\+Alt\\+Q|"
    "--help|0|--idle SECONDS|"
    "--kiosk --idle|2||tarvex_demo: missing value for option '--idle' (try --help)"
    "--kiosk --idle ninety|2||tarvex_demo: --idle takes whole seconds from 10 to 3600, not 'ninety' (try --help)"
    "--kiosk --idle 9|2||tarvex_demo: --idle takes whole seconds from 10 to 3600, not '9' (try --help)"
    "--kiosk --idle 3601|2||tarvex_demo: --idle takes whole seconds from 10 to 3600, not '3601' (try --help)"
    "--kiosk --idle -30|2||tarvex_demo: --idle takes whole seconds from 10 to 3600, not '-30' (try --help)"
    "--kiosk --idle 30s|2||tarvex_demo: --idle takes whole seconds from 10 to 3600, not '30s' (try --help)"
    "--kiosk --idle=99999999999999999999|2||tarvex_demo: --idle takes whole seconds from 10 to 3600, not '99999999999999999999' (try --help)"
    "--idle 30|2||tarvex_demo: --idle is for --kiosk (try --help)"
    "--kiosk --kiosque|2||tarvex_demo: unknown option '--kiosque' (try --help)"
    "-kiosk|2||tarvex_demo: unknown option '-kiosk' (try --help)"
)

failed=0
for row in "${cases[@]}"; do
    IFS='|' read -r args want_code want_out want_err <<<"$row"
    read -ra argv <<<"$args"
    code=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$demo" "${argv[@]}" >"$work/out" 2>"$work/err" || code=$?
    problems=()
    [ "$code" -eq "$want_code" ] || problems+=("exit code $code, wanted $want_code")
    if [ -n "$want_out" ]; then
        grep -qE -- "$want_out" "$work/out" || problems+=("stdout lacks /$want_out/")
    else
        [ ! -s "$work/out" ] || problems+=("stdout is not empty")
    fi
    if [ -n "$want_err" ]; then
        [ "$(cat "$work/err")" = "$want_err" ] || problems+=("stderr is not the one line '$want_err'")
    else
        [ ! -s "$work/err" ] || problems+=("stderr is not empty")
    fi
    if [ ${#problems[@]} -gt 0 ]; then
        failed=1
        echo "cli: '$args': ${problems[*]}" >&2
        sed 's/^/  stdout: /' "$work/out" >&2
        sed 's/^/  stderr: /' "$work/err" >&2
    fi
done
# A refused argument is shown with its control bytes escaped, so that it
# cannot steer the terminal it is written to.
escapes=(
    $'--fo\e[2Jo|tarvex_demo: unknown option \'--fo\\x1B[2Jo\' (try --help)'
    $'one\ntwo|tarvex_demo: unexpected argument \'one\\x0Atwo\' (try --help)'
    $'--caf\xc3\xa9\xc2\x9b|tarvex_demo: unknown option \'--caf\xc3\xa9\\xC2\\x9B\' (try --help)'
    $'--kiosk --idle 3\r0|tarvex_demo: --idle takes whole seconds from 10 to 3600, not \'3\\x0D0\' (try --help)'
)
for row in "${escapes[@]}"; do
    args=${row%%|*}
    want_err=${row#*|}
    IFS=' ' read -r -d '' -a argv < <(printf '%s' "$args") || true  # split at blanks alone
    code=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$demo" "${argv[@]}" >"$work/out" 2>"$work/err" || code=$?
    if [ "$code" -ne 2 ] || [ "$(cat "$work/err")" != "$want_err" ]; then
        failed=1
        echo "cli: $(printf '%q' "$args"): exit code $code, wanted 2 and the one line $(printf '%q' "$want_err")" >&2
        sed 's/^/  stderr: /' "$work/err" | cat -v >&2
    fi
done

# With no display to reach, one line says what to do, and the exit code is 1:
# no abort, no core. Only a build in the source tree offers scripts/run.sh;
# the same program anywhere else (installed, copied) does not.
cp "$demo" "$work/tarvex_demo"
start="; start it from a desktop session"
hint="$start, or run scripts/run.sh, which starts a virtual one"
displays=(
    "$demo|DISPLAY=:987|tarvex_demo: cannot open the display ':987'$hint"
    "$demo|DISPLAY=|tarvex_demo: cannot open a display (DISPLAY is not set)$hint"
    "$demo|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tarvex-nowhere|tarvex_demo: cannot open the display 'tarvex-nowhere'$hint"
    "$work/tarvex_demo|DISPLAY=:987|tarvex_demo: cannot open the display ':987'$start"
)
for row in "${displays[@]}"; do
    IFS='|' read -r program assignments want_err <<<"$row"
    read -ra vars <<<"$assignments"
    code=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= XDG_RUNTIME_DIR="$work" "${vars[@]}" "$program" \
        >"$work/out" 2>"$work/err" || code=$?
    if [ "$code" -ne 1 ] || [ "$(cat "$work/err")" != "$want_err" ] || [ -s "$work/out" ]; then
        failed=1
        echo "cli: '$program' with '$assignments': exit code $code, wanted 1 and the one line '$want_err'" >&2
        sed 's/^/  stderr: /' "$work/err" >&2
    fi
done

# A platform that is not there, one that finds no screen or shows no
# window, and a scale factor that leaves no room are named as the reason
# in one line, with exit code 1, whatever the display.
platforms=(
    "QT_QPA_PLATFORM=nosuchplatform DISPLAY=:987|^tarvex_demo: there is no Qt platform plugin 'nosuchplatform' \(there are: .*\bxcb\b.*\)$"
    "QT_QPA_PLATFORM=linuxfb:fb=/dev/null/nofb|^tarvex_demo: the platform 'linuxfb' has no screen to show the program on$"
    "QT_QPA_PLATFORM=vkkhrdisplay|^tarvex_demo: the platform 'vkkhrdisplay' shows only Vulkan surfaces, not the program's window$"
    "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=0|^tarvex_demo: the scale factor 0 \(QT_SCALE_FACTOR=0\) leaves no screen to show the program on$"
    "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=-2|^tarvex_demo: the scale factor -2 \(QT_SCALE_FACTOR=-2\) leaves no screen to show the program on$"
    "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=nan|^tarvex_demo: the scale factor nan \(QT_SCALE_FACTOR=nan\) leaves no screen to show the program on$"
    "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1e9|^tarvex_demo: the scale factor 1e\+09 \(QT_SCALE_FACTOR=1e9\) leaves a screen of 0x0, where no window can be shown$"
    "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=0.0001|^tarvex_demo: the scale factor 0.0001 \(QT_SCALE_FACTOR=0.0001\) leaves a screen of [0-9]+x[0-9]+, where no window can be shown$"
)
for row in "${platforms[@]}"; do
    IFS='|' read -r assignments want_err <<<"$row"
    read -ra vars <<<"$assignments"
    code=0
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" "${vars[@]}" "$demo" >"$work/out" 2>"$work/err" || code=$?
    if [ "$code" -ne 1 ] || [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -qE -- "$want_err" "$work/err" || [ -s "$work/out" ]; then
        failed=1
        echo "cli: with '$assignments': exit code $code, wanted 1 and one line matching /$want_err/" >&2
        sed 's/^/  stderr: /' "$work/err" >&2
    fi
done

[ "$failed" -eq 0 ] && echo "cli: every command line answered as expected"
exit "$failed"
