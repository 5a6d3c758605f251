#!/usr/bin/env bash
# A program killed while it saves a PDF: held in the fsync of its hidden
# file by strace, it is killed with SIGKILL, which leaves the hidden file
# whole in the documents folder. The next start's Print removes it, and
# saves the document.
set -euo pipefail
demo=${1:?usage: print-crash.sh path/to/tarvex_demo}

if ! command -v strace >/dev/null; then
    echo "print-crash: skipped: no strace (scripts/install-deps.sh installs it)"
    exit 77
fi
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
in_private_x 1024x768 "$@"
make_work
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
docs=$HOME/Documents
pdf="$docs/Information about Tarvex.pdf"
mkdir -p "$docs"

fail() {
    echo "print-crash: $*" >&2
    keep "$work/strace.log" >/dev/null 2>&1 || true
    exit 1
}

window_id() { xdotool search --name '^Tarvex Demonstration $' 2>/dev/null | head -1; }
shows() { [ -n "$(window_id)" ] && xwininfo -id "$(window_id)" 2>/dev/null | grep -q IsViewable; }
click_at() { xdotool mousemove --window "$(window_id)" "$1" "$2" click 1; }
hidden() { find "$docs" -maxdepth 1 -name '.tarvex-print-*.pdf' | sort; }
# The hidden file is whole: what is left is the fsync.
whole_hidden() { local f; f=$(hidden | head -1); [ -n "$f" ] && tail -c 32 "$f" | grep -q '%%EOF'; }
# Info in the toolbar, then the document's Print button; pressed again
# should a click come before the window takes it.
print_info() {
    click_at 160 40
    within 50 document_open || true
    click_at 71 102
}
document_open() { xdotool search --name '^Information about Tarvex' >/dev/null 2>&1; }

# Each fsync waits three seconds first: long enough to kill it there.
strace -f -qq -o "$work/strace.log" -e trace=fsync -e inject=fsync:delay_enter=3000000 "$demo" &
tracer=$!
pids+=("$tracer")
within 100 shows || fail "the window never appeared"
program=$(pgrep -P "$tracer" | head -1)
[ -n "$program" ] || fail "strace started no program"
pids+=("$program")
print_info
if ! within 100 whole_hidden; then
    print_info
    within 100 whole_hidden || fail "no whole hidden file while the PDF was being saved: $(hidden)"
fi
kill -9 "$program"
reap "$tracer" || true
[ ! -e "$pdf" ] || fail "the PDF was named before the kill"
left=$(hidden)
[ "$(wc -l <<<"$left")" -eq 1 ] || fail "expected the one hidden file the kill left, found: $left"
echo "print-crash: the kill left $(basename "$left") ($(stat -c '%a, %s bytes' "$left"))"

"$demo" &
again=$!
pids+=("$again")
within 100 shows || fail "the window never appeared the second time"
print_info
within 100 test -f "$pdf" || { print_info; within 100 test -f "$pdf" || fail "the next Print made no $pdf"; }
[ -z "$(hidden)" ] || fail "the next Print left hidden files: $(hidden)"
grep -q TARVEX <<<"$(pdftotext "$pdf" -)" || fail "$pdf does not hold the information sheet"
kill -TERM "$again"
code=0
reap "$again" || code=$?
[ "$code" -eq 0 ] || fail "SIGTERM ended the program with code $code"
echo "print-crash: the next Print removed the dead writer's hidden file and saved the document"
