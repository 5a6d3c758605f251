#!/usr/bin/env bash
# Prints through a real CUPS queue: starts the print system if it is not
# running, adds a queue that writes PDFs (cups-pdf) as the default printer,
# runs the printing test against it, checks the PDF the queue wrote, and
# puts everything back as it was.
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

if ! running; then
    $sudo mkdir -p /run/cups
    $sudo cupsd -f &
    cupsd_pid=$!
    for _ in $(seq 1 50); do running && break; sleep 0.2; done
fi
running || { echo "test-cups: the print system did not start" >&2; exit 1; }
$sudo lpadmin -p "$queue" -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null
$sudo lpadmin -d "$queue"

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
