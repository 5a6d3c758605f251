#!/usr/bin/env bash
# Prints through a real CUPS queue: starts the print system if it is not
# running, adds a queue that writes PDFs (cups-pdf) as the default printer,
# runs the printing test against it, checks the PDF the queue wrote, then
# breaks the queue in the ways a print system fails (a queue that rejects
# jobs, one deleted while the program runs, the print system stopped, a
# stopped queue) and checks what the user is told; and puts everything back
# as it was.
set -euo pipefail
tests=${1:?usage: test-cups.sh path/to/tarvex_tests}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
queue=TarvexTestPDF
cupsd_pid=""
old_default=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p' || true)

cleanup() {
    $sudo lpadmin -x "$queue" 2>/dev/null || true
    [ -n "$old_default" ] && $sudo lpadmin -d "$old_default" 2>/dev/null || true
    if [ -n "$cupsd_pid" ]; then
        $sudo kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

start_cupsd() {
    $sudo mkdir -p /run/cups
    $sudo cupsd -f &
    cupsd_pid=$!
    for _ in $(seq 1 50); do running && break; sleep 0.2; done
}
add_queue() {
    $sudo lpadmin -p "$queue" -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null
    $sudo lpadmin -d "$queue"
}

running || start_cupsd
running || { echo "test-cups: the print system did not start" >&2; exit 1; }
add_queue

out="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
before=$(ls "$out" 2>/dev/null | sort || true)
TARVEX_CUPS_QUEUE=$queue QT_QPA_PLATFORM=offscreen "$tests" \
    --gtest_filter='PrintingTest.APrinterGetsTheJobAndACancelledJobNeverReachesIt'

# The queue writes its PDF once the job has gone through.
made=""
for _ in $(seq 1 150); do
    made=$(comm -13 <(echo "$before") <(ls "$out" 2>/dev/null | sort) | grep -i 'review' | head -1 || true)
    [ -n "$made" ] && ! lpstat -o "$queue" 2>/dev/null | grep -q . && break
    sleep 0.2
done
# The queue re-renders the text as pictures of glyphs, so the check is the
# job's name and ink on the page.
if [ -z "$made" ]; then
    echo "test-cups: the queue wrote no PDF of the review into $out" >&2
    exit 1
fi
if ! pdfinfo "$out/$made" | grep -q "Printing review on Tarvex"; then
    echo "test-cups: $out/$made does not carry the job's name" >&2
    exit 1
fi
ink=$(pdftoppm -gray -r 30 -f 1 -l 1 "$out/$made" | convert - -format '%[fx:mean]' info:)
if ! awk -v m="$ink" 'BEGIN { exit !(m < 0.99) }'; then
    echo "test-cups: the printed page is blank" >&2
    exit 1
fi
rm -f "$out/$made"
echo "test-cups: the review went through CUPS to $queue and came out as a PDF"

# A job that cannot start leaves the queue the printer of the next one.
TARVEX_CUPS_QUEUE=$queue QT_QPA_PLATFORM=offscreen "$tests" \
    --gtest_filter='PrintingTest.AfterAJobThatCannotStartTheNextGoesToThePrinter' | grep -q '^\[  PASSED  \] 1 test' ||
    { echo "test-cups: the print after a job that could not start did not reach the queue" >&2; exit 1; }

# Print to File (PDF) chosen over the queue: a note without "No printer".
TARVEX_CUPS_QUEUE=$queue QT_QPA_PLATFORM=offscreen "$tests" \
    --gtest_filter='PrintingTest.PrintToFileChosenOverAPrinterSavesWithAPlainNote' | grep -q '^\[  PASSED  \] 1 test' ||
    { echo "test-cups: Print to File (PDF) chosen over a printer failed" >&2; exit 1; }

# Each failure: how it is made, when (after Print setup chose the queue and
# before Print, or while the first page is drawn), what the user is told,
# the words of the print system the message must carry, and how the queue is
# mended for the next case.
cases=(
    "cupsreject $queue|before|refused|does not accept jobs|cupsaccept $queue"
    "cupsreject $queue|during|refused|server-error-not-accepting-jobs|cupsaccept $queue"
    "lpadmin -x $queue|before|refused|no such printer (client-error-not-found|add_queue"
    "lpadmin -x $queue|during|refused|no such printer (client-error-not-found|add_queue"
    "STOP_CUPSD|before|refused|the print system does not answer|start_cupsd"
    "STOP_CUPSD|during|refused|the print system does not answer|start_cupsd"
    "cupsdisable $queue|before|waits|is stopped (paused), so|cancel -a $queue; $sudo cupsenable $queue"
)
for c in "${cases[@]}"; do
    IFS='|' read -r fault at expect reason mend <<<"$c"
    if [ "$fault" = STOP_CUPSD ]; then
        if [ -z "$cupsd_pid" ]; then
            echo "test-cups: skipped stopping the print system: it was running before this script"
            continue
        fi
        fault="$sudo kill $cupsd_pid; while lpstat -r 2>/dev/null | grep -q 'scheduler is running'; do sleep 0.1; done"
    else
        fault="$sudo $fault"
    fi
    echo "test-cups: $fault ($at Print): the user is told the job $expect"
    if ! TARVEX_CUPS_QUEUE=$queue TARVEX_CUPS_FAULT=$fault TARVEX_CUPS_FAULT_AT=$at TARVEX_CUPS_EXPECT=$expect \
        TARVEX_CUPS_REASON=$reason QT_QPA_PLATFORM=offscreen "$tests" \
        --gtest_filter='PrintingTest.AQueueThatFailsIsToldAndThePagesAreKept' >"${TMPDIR:-/tmp}/test-cups.$$.log" 2>&1 ||
        ! grep -q '^\[  PASSED  \] 1 test' "${TMPDIR:-/tmp}/test-cups.$$.log"; then
        cat "${TMPDIR:-/tmp}/test-cups.$$.log" >&2
        rm -f "${TMPDIR:-/tmp}/test-cups.$$.log"
        echo "test-cups: $fault ($at Print) was not told as it should be" >&2
        exit 1
    fi
    grep '^Error: ' "${TMPDIR:-/tmp}/test-cups.$$.log" | sed 's/^/    /' || true
    rm -f "${TMPDIR:-/tmp}/test-cups.$$.log"
    case $mend in
        add_queue) add_queue ;;
        start_cupsd) wait "$cupsd_pid" 2>/dev/null || true; start_cupsd; running || { echo "test-cups: the print system did not start again" >&2; exit 1; } ;;
        *) eval "$sudo $mend" ;;
    esac
done
echo "test-cups: every failing queue was told, and its pages kept"
