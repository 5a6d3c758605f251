#!/usr/bin/env bash
# Print setup on the real program, by real keys: /proc/ typed into the
# Output folder field (whose /proc/kmsg never ends a read) offers its
# folders and leaves the program answering: Escape takes the list away,
# Cancel closes the dialog, and SIGTERM then ends the program with code 0.
set -euo pipefail
demo=${1:?usage: print-setup-typing.sh path/to/tarvex_demo}

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
in_private_x 1024x768 "$@"
make_work
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

fail() {
    echo "print-setup-typing: $*" >&2
    import -window root "$work/screen.png" 2>/dev/null && keep "$work/screen.png" >&2
    exit 1
}

shows() { local w; w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1); [ -n "$w" ]; }
gone() { ! shows "$1"; }
visible() { xdotool search --onlyvisible --pid "$program" '' 2>/dev/null | sort; }
# A window of the program's that shows now and did not before: the menu,
# the completion list.
popup_shows() { [ -n "$(comm -13 <(echo "$before") <(visible))" ]; }
popup_gone() { ! popup_shows; }
ended() { ! kill -0 "$program" 2>/dev/null; }

"$demo" &
program=$!
pids+=("$program")
within 100 shows '^Tarvex Demonstration $' || fail "the window never appeared"
before=$(visible)
xdotool key --clearmodifiers alt+f
within 50 popup_shows || fail "the File menu never opened"
xdotool key Up Return  # Print setup, the menu's last item
within 100 shows '^Print setup$' || fail "Print setup never showed"
# Its label's mnemonic takes the keyboard to the field.
xdotool key --clearmodifiers alt+f ctrl+a
before=$(visible)
xdotool type --delay 50 /proc/
within 50 popup_shows || fail "no folders offered for /proc/"
[ -z "${TYPING_SHOT:-}" ] || import -window root "$TYPING_SHOT"
xdotool key Escape
within 50 popup_gone || fail "Escape did not take the list away"
shows '^Print setup$' || fail "Escape took Print setup away with the list"
xdotool key Escape  # Cancel's key
within 50 gone '^Print setup$' || fail "Cancel did not close Print setup: the program does not answer"
kill -TERM "$program"
code=0
within 50 ended || fail "SIGTERM did not end the program"
reap "$program" || code=$?
[ "$code" -eq 0 ] || fail "SIGTERM ended the program with code $code"
echo "print-setup-typing: /proc/ offered its folders; Escape, Cancel and SIGTERM all answered"
