#!/usr/bin/env bash
# Runs the real Orca screen reader against the program and checks what a
# blind user hears. Speech goes through speech-dispatcher to an output
# module that only appends each utterance, as one line, to spoken.txt. The
# program is driven by keys alone; each key's speech lands in transcript.txt.
#
# usage: orca.sh path/to/tarvex_demo
# ORCA_KEEP_GOING=1 walks on after a failed check; ORCA_OUT names the folder
# for spoken.txt, transcript.txt and the logs (default: orca-heard beside the
# program); ORCA_DISPLAY the first X display number to try; ORCA_DEBUG=1
# writes Orca's own debug log there too.
set -euo pipefail
demo=${1:?usage: orca.sh path/to/tarvex_demo}
demo=$(cd "$(dirname "$demo")" && pwd)/$(basename "$demo")
here=$(cd "$(dirname "$0")" && pwd)
resources=$here/../resources

unset QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY AT_SPI_BUS_ADDRESS \
    SPEECHD_ADDRESS SPEECHD_CMD WAYLAND_DISPLAY XAUTHORITY

out=${ORCA_OUT:-$(dirname "$demo")/orca-heard}
mkdir -p "$out"
rm -f "$out"/spoken.txt "$out"/transcript.txt "$out"/*.log "$out"/orca-debug.out
spoken=$out/spoken.txt
transcript=$out/transcript.txt
: >"$spoken"
: >"$transcript"

work=$(mktemp -d)
chmod 700 "$work"
pids=()
# Running and not yet a zombie.
alive() { [ -r "/proc/$1/stat" ] && ! grep -q ') Z ' "/proc/$1/stat" 2>/dev/null; }
# Last started first, each given a second to end: Orca says goodbye
# through speech-dispatcher, and the bus launcher takes its own bus down.
cleanup() {
    local i p
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        p=${pids[i]}
        kill "$p" 2>/dev/null || continue
        for _ in $(seq 1 20); do
            alive "$p" || break
            sleep 0.05
        done
        kill -9 "$p" 2>/dev/null || true
    done
    rm -rf "$work"
    [ -n "$shown" ] || show_transcript
}
# The job just put in the background, ended by cleanup, not reported by bash.
started() {
    pids+=($!)
    disown $!
}
shown=""
show_transcript() {
    shown=1
    echo "---- what Orca said, key by key ($transcript) ----"
    cat "$transcript"
    echo "----"
}
trap cleanup EXIT
die() {
    echo "orca: $*" >&2
    exit 1
}

unset DISPLAY
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No print server: Print saves a PDF in the documents folder.
export CUPS_SERVER=$work/no-cups.sock

# Our own X server, on the first free display from ORCA_DISPLAY on.
first=${ORCA_DISPLAY:-$((100 + $$ % 800))}
for n in $(seq "$first" "$((first + 39))"); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -noreset -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
    started
    for _ in $(seq 1 100); do
        alive "$!" || break
        xdpyinfo -display ":$n" >/dev/null 2>&1 && break
        sleep 0.05
    done
    if xdpyinfo -display ":$n" >/dev/null 2>&1 && alive "$!"; then
        export DISPLAY=:$n
        break
    fi
done
[ -n "${DISPLAY:-}" ] || die "no X server: $(tail -3 "$out/xvfb.log")"

openbox >"$out/openbox.log" 2>&1 &
started

{ read -r address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null)
[ -n "$address" ] || die "no private session bus (package dbus-daemon)"
pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS=$address

/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 --screen-reader=1 >"$out/launcher.log" 2>&1 &
started
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"
}
for _ in $(seq 1 100); do owned && break; sleep 0.05; done
owned || die "the accessibility bus never came up: $(tail -3 "$out/launcher.log")"

# Speech: the private configuration only, sound into a null device. The
# module's shell quotes $DATA itself (an apostrophe arrives as '\''); a
# newline inside an utterance becomes a space so each utterance is one line,
# and no delimiter splits one utterance into several.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
speechd=$XDG_CONFIG_HOME/speech-dispatcher
mkdir -p "$speechd/modules"
cat >"$speechd/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AddModule "logger" "sd_generic" "logger.conf"
DefaultModule logger
LogLevel 3
LogDir "$out"
EOF
cat >"$speechd/modules/logger.conf" <<EOF
GenericExecuteSynth "printf '%s' '\$DATA' | tr '\\\\n' ' ' >> $spoken; echo >> $spoken"
GenericDelimiters "$(printf '\037')"
GenericMaxChunkLength 100000
AddVoice "en" "MALE1" "logger"
EOF
speech-dispatcher -d -C "$speechd" -c unix_socket -S "$XDG_RUNTIME_DIR/speechd.sock" -t 0 \
    -P "$work/speechd.pid" -L "$out" >"$out/speechd-start.log" 2>&1 ||
    die "speech-dispatcher did not start: $(tail -5 "$out"/speech-dispatcher.log "$out/speechd-start.log" 2>/dev/null)"
# It forks before it writes its pid and opens its socket.
for _ in $(seq 1 100); do
    [ -s "$work/speechd.pid" ] && [ -S "$XDG_RUNTIME_DIR/speechd.sock" ] && break
    sleep 0.05
done
[ -s "$work/speechd.pid" ] && [ -S "$XDG_RUNTIME_DIR/speechd.sock" ] ||
    die "speech-dispatcher did not open its socket: $(tail -5 "$out/speech-dispatcher.log" 2>/dev/null)"
pids+=("$(cat "$work/speechd.pid")")
export SPEECHD_ADDRESS=unix_socket:$XDG_RUNTIME_DIR/speechd.sock

# Orca's launcher refuses to start while any process of this user is named
# orca, in any session, and names itself orca. Our copy drops the check and
# takes another name, so neither this test nor a user's own Orca stops the other.
sed -e "s/setProcessName('orca')/setProcessName('orca-heard')/" \
    -e 's/^    if otherOrcas():$/    if False:/' /usr/bin/orca >"$work/orca-heard"
grep -q "setProcessName('orca-heard')" "$work/orca-heard" && grep -q '^    if False:$' "$work/orca-heard" ||
    die "this Orca's launcher is not the one the test knows how to copy"
chmod +x "$work/orca-heard"
orca_major=$("$work/orca-heard" --version 2>/dev/null | grep -o '[0-9][0-9]*' | head -1)
orca_major=${orca_major:-0}
debug=()
[ -n "${ORCA_DEBUG:-}" ] && debug=(--debug-file "$out/orca-debug.out")
# Key echo off: a spoken key name would make every key "not silent".
"$work/orca-heard" -d key-echo "${debug[@]}" >"$out/orca.log" 2>&1 &
orca_pid=$!
started
for _ in $(seq 1 600); do
    [ -s "$spoken" ] && break
    alive "$orca_pid" || die "Orca ended: $(tail -5 "$out/orca.log")"
    sleep 0.1
done
[ -s "$spoken" ] || die "Orca said nothing within 60 s: $(tail -5 "$out/orca.log")"

failures=()
# Lines of spoken.txt after line $1, once none have come for 0.7 s; if none
# come, after $2 ms (2.5 s by default); 5 s in all at most (or $2 ms).
now_ms() { local t=${EPOCHREALTIME//[.,]/}; echo $((t / 1000)); }
heard_after() {
    local from=$1 first=${2:-2500} n last=$1 t0 changed now
    t0=$(now_ms)
    changed=$t0
    while true; do
        sleep 0.1
        now=$(now_ms)
        n=$(wc -l <"$spoken")
        if [ "$n" -ne "$last" ]; then
            last=$n
            changed=$now
        fi
        if [ "$last" -gt "$from" ]; then
            [ $((now - changed)) -ge 700 ] || [ $((now - t0)) -ge $((first > 5000 ? first : 5000)) ] && break
        else
            [ $((now - t0)) -ge "$first" ] && break
        fi
    done
    tail -n +"$((from + 1))" "$spoken" | head -n "$((last - from))"
}
# One key or chord ("ctrl+Home": the modifier held around the key, so Orca
# does not see a bare Home).
press() {
    local mod key
    if [[ $1 == *+* ]]; then
        mod=${1%+*}
        key=${1##*+}
        xdotool keydown "$mod"
        sleep 0.2
        xdotool key "$key"
        sleep 0.2
        xdotool keyup "$mod"
    else
        xdotool key "$1"
    fi
}
# Presses each key in turn, logs what each one made Orca say, and leaves
# the last key's speech in $said.
said=""
say_after() {
    local k from
    for k in "$@"; do
        from=$(wc -l <"$spoken")
        press "$k"
        said=$(heard_after "$from")
        step "$k" "$said"
    done
}
step() {
    {
        if [ -z "$2" ]; then
            echo "$1 -> (silence)"
        else
            echo "$1 -> $(sed -n 1p <<<"$2")"
            sed -n '2,$s/^/    /p' <<<"$2"
        fi
    } >>"$transcript"
}
# Whether what the last key made Orca say matches; with "last", only its last
# utterance: where the key left the user, not what was passed on the way.
check() {
    local what=$1 pattern=$2 heard=$said
    [ "${3:-}" = last ] && heard=$(tail -n 1 <<<"$said")
    grep -qiE -- "$pattern" <<<"$heard" && return 0
    heard=${said//$'\n'/ | }
    failures+=("$what: expected /$pattern/, heard \"${heard:-nothing}\"")
    echo "FAIL: $what: expected /$pattern/, heard \"${heard:-nothing}\"" | tee -a "$transcript"
    [ -n "${ORCA_KEEP_GOING:-}" ] || exit 1
}
# Tabs until Orca names the control (up to $2 Tabs).
tab_to() {
    local name=$1 most=$2 i
    for i in $(seq 1 "$most"); do
        say_after Tab
        grep -qiE -- "$name" <<<"$said" && return 0
    done
    return 1
}
# The program's text with that id, as it reads its strings.
text_of() {
    iconv -f latin1 -t utf-8 "$resources/strings.txt" | awk -F '\t' -v id="$1" '$1 == id { print $2; exit }'
}
words() { sed -E 's/[][\\.*^$(){}?+|]/\\&/g; s/^ +//; s/ +$//; s/ +/ +/g' <<<"$1"; }
# What a listener is told of slide $1 (from 1): its number and the first
# words of its caption, or of what it shows where it has no caption.
news_of() {
    local k=$(($1 - 1)) text
    text=$(text_of $((500 + 2 * k)))
    [ -n "$text" ] || text=$(text_of $((501 + 2 * k)))
    [ -n "$text" ] || text=$(text_of $((1000 + k)))
    echo "Slide $1 of $slides\. +$(words "$(awk '{ print $1, $2, $3 }' <<<"$text")")"
}
slides=$(sed -n 's/^constexpr int16_t SLIDE_COUNT = \([0-9]*\);.*/\1/p' "$here/../app/slides.h")

from=$(wc -l <"$spoken")
echo "(Orca started) -> $(paste -sd '|' "$spoken")" >>"$transcript"
"$demo" >"$out/demo.log" 2>&1 &
demo_pid=$!
started
said=$(heard_after "$from" 15000)
step "(start)" "$said"
check "start speaks a named control, not only the window" \
    'button|Previous|Next|Exit|Info|Order ?form|Questions|Reviews'

for i in $(seq 1 10); do
    say_after Tab
    check "Tab $i speaks something" '[[:alnum:]]'
done

# Next again and again: each step is heard with its own slide's words,
# not the first one's over again. (The show's timer may have moved on
# before the first press, never between presses.)
if tab_to '\bNext\b' 12; then
    say_after space
    check "Space on Next speaks the new slide" "Slide [0-9]+ of $slides"
    at=$(grep -oE "Slide ([0-9]+) of $slides" <<<"$said" | tail -n 1 | awk '{ print $2 }')
    if [ -n "$at" ]; then
        check "Space on Next speaks slide $at's own words" "$(news_of "$at")"
        for _ in 1 2 3 4; do
            at=$((at + 1))
            [ "$at" -le "$slides" ] || break
            say_after space
            check "Space on Next again speaks slide $at" "$(news_of "$at")"
        done
    fi
else
    check "Tab reaches Next" '\bNext\b'
fi

# Info opens the first document: its title and its first line.
title="Information about Tarvex"
# Words from inside the lines, so a line that wraps still matches.
heading=$(words "$(text_of 700 | awk '{ print $3, $4, $5 }')")
fifth=$(words "$(text_of 704 | awk '{ print $1, $2, $3 }')")
if tab_to '\bInfo\b' 12; then
    say_after space
    check "Space on Info speaks its title" "$title"
    check "Space on Info speaks its first line" "$heading"
else
    check "Tab reaches Info" '\bInfo\b'
fi

say_after Down Down Down Down
check "Down x4 speaks the fifth line" "$fifth" last
say_after ctrl+Home
check "Ctrl+Home speaks the heading" "$heading" last
# By word: Orca speaks the way the caret went, a word at a time, never a
# letter of it nor the whole line. The first move only passes the blanks
# the heading is set in by.
first=$(text_of 700 | awk '{ print $1 }')
third=$(text_of 700 | awk '{ print $3 }')
say_after ctrl+Right ctrl+Right
check "Ctrl+Right passes the word $first" "\b$first\b" last
say_after ctrl+Right
check "Ctrl+Right passes the word $third alone" "^[^[:alnum:]]*$third[^[:alnum:]]*\$" last
say_after ctrl+Left
check "Ctrl+Left comes back over the word $third" "^[^[:alnum:]]*$third[^[:alnum:]]*\$" last

# Close, Print, Font size, Font family, and the text again.
say_after Tab Tab Tab Tab Tab
check "Tab x5 comes back to the text" "$heading|$fifth|\btext\b" last

if tab_to 'Font size' 5; then
    check "the size list speaks its value" '\b10\b'
    say_after alt+Down
    check "Alt+Down speaks the list opened" 'list with 8 items|expanded'
    say_after Down Return
    check "the size list speaks the new value after Return" '\b12\b'
    say_after Down
    check "Down on the closed size list speaks the next value" '\b14\b'
else
    check "Tab reaches the size list" 'Font size'
fi

# Print setup from the menu: the printer chosen, by name and value.
say_after alt+f Up Return
check "Print setup speaks the printer chosen" 'Print to File \(PDF\)'
check "Print setup speaks where the PDF goes" "PDF file in $HOME/Documents"
say_after Escape

if tab_to '\bPrint\b' 5; then
    say_after space
    # Orca 48 presents a window that came up before it got to the key that
    # raised it, and then stops speaking for that key: on a busy machine the
    # note's text is cut off. It must then be there to read: flat review's
    # line above the button.
    if [ "$orca_major" -ge 48 ] && ! grep -qi 'was saved as' <<<"$said"; then
        echo "orca: Orca $orca_major came to Space after the note showed and cut its text off; reading it by flat review" |
            tee -a "$transcript"
        say_after KP_Home
        check "flat review reads the note's text" 'was saved as'
    else
        check "Print speaks the note" 'was saved as'
    fi
else
    check "Tab reaches Print" '\bPrint\b'
fi

alive "$demo_pid" || {
    failures+=("the program ended during the walk")
    tail -20 "$out/demo.log" >&2
}

# At a stand: Exit shows greyed and is heard so.
kill -TERM "$demo_pid" 2>/dev/null || true
for _ in $(seq 1 100); do alive "$demo_pid" || break; sleep 0.05; done
from=$(wc -l <"$spoken")
"$demo" --kiosk --idle 3600 >"$out/demo-kiosk.log" 2>&1 &
demo_pid=$!
started
said=$(heard_after "$from" 15000)
step "(start with --kiosk)" "$said"
if tab_to '\bExit\b' 12; then
    check "the kiosk's Exit is heard as unavailable" 'Exit.*(unavailable|dimmed|grayed)'
else
    check "Tab reaches the kiosk's Exit" '\bExit\b'
fi
show_transcript
if [ ${#failures[@]} -gt 0 ]; then
    echo "orca: ${#failures[@]} failed:"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
echo "orca: every step was heard"
