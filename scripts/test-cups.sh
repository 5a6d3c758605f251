#!/usr/bin/env bash
# Prints through a real CUPS queue of a print system of our own: a cupsd with
# its configuration, spool and socket in a temporary folder, and a queue that
# writes PDFs (cups-pdf) as its default printer. Runs the printing test
# against it, checks the PDF the queue wrote, then breaks the queue in the
# ways a print system fails (a queue that rejects jobs, one deleted while the
# program runs, the print system stopped, a stopped queue) and checks what
# the user is told. The machine's own printers, cupsd and default are never
# asked or changed.
set -euo pipefail
tests=${1:?usage: test-cups.sh path/to/tarvex_tests}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
queue=TarvexTestPDF
cupsd_pid=""
dir=$(mktemp -d "${TMPDIR:-/tmp}/test-cups.XXXXXX")

cleanup() {
    if [ -n "$cupsd_pid" ]; then
        $sudo kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    # Our cupsd made parts of the folder root's.
    $sudo rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The filters run as lp and read the spool through this folder.
chmod 755 "$dir"
mkdir -p "$dir/etc" "$dir/log" "$dir/cups-pdf" "$dir/pdf"
# Every client of the print system (ours, the tests', Qt's and libcups')
# talks to our cupsd only, and reads none of the machine's print settings;
# a system bus that is not there keeps them and our cupsd from asking the
# machine's (Avahi for network printers, colord).
nobus=unix:path=$dir/no-bus
export CUPS_SERVER=$dir/cups.sock CUPS_SERVERROOT=$dir/etc DBUS_SYSTEM_BUS_ADDRESS=$nobus
unset PRINTER LPDEST
# sudo would drop these.
admin=""
[ -z "$sudo" ] || admin="sudo env CUPS_SERVER=$CUPS_SERVER CUPS_SERVERROOT=$CUPS_SERVERROOT DBUS_SYSTEM_BUS_ADDRESS=$nobus"

cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
SystemGroup root
EOF
cat >"$dir/etc/cupsd.conf" <<EOF
LogLevel warn
Listen $dir/cups.sock
Browsing No
BrowseLocalProtocols none
WebInterface No
ErrorPolicy retry-job
SetEnv DBUS_SYSTEM_BUS_ADDRESS $nobus
<Location />
  Order allow,deny
</Location>
EOF
# cups-pdf reads its settings from /etc/cups only; our cupsd runs in a mount
# namespace of its own where /etc/cups is this folder, so every file the
# backend writes lands here.
cat >"$dir/cups-pdf/cups-pdf.conf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
DecodeHexStrings 1
EOF
out=$dir/pdf
if $sudo unshare --mount --propagation private true 2>/dev/null; then
    namespace=true
else
    # No mount namespace here: the backend writes where the machine's
    # settings say, which we read and never change.
    namespace=false
    home=$(getent passwd "$(id -un)" | cut -d: -f6)
    out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -1)
    out=${out:-/var/spool/cups-pdf/\$\{USER\}}
    out=${out//\$\{HOME\}/$home}
    out=${out//\$\{USER\}/$(id -un)}
    echo "test-cups: no mount namespace, so the queue writes its PDF into $out"
fi

running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

start_cupsd() {
    local conf=("$dir/etc/cupsd.conf" "$dir/etc/cups-files.conf")
    if $namespace; then
        $sudo env DBUS_SYSTEM_BUS_ADDRESS="$nobus" unshare --mount --propagation private \
            sh -c 'mount --bind "$1" /etc/cups && exec cupsd -f -c "$2" -s "$3"' sh "$dir/cups-pdf" "${conf[@]}" \
            >>"$dir/log/cupsd.out" 2>&1 &
    else
        $sudo env DBUS_SYSTEM_BUS_ADDRESS="$nobus" cupsd -f -c "${conf[0]}" -s "${conf[1]}" >>"$dir/log/cupsd.out" 2>&1 &
    fi
    cupsd_pid=$!
    for _ in $(seq 1 50); do running && return; sleep 0.2; done
    $sudo tail -5 "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    echo "test-cups: our print system did not start" >&2
    exit 1
}
add_queue() {
    $admin lpadmin -p "$queue" -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null
    $admin lpadmin -d "$queue"
}

start_cupsd
add_queue

# Newer than this, a PDF is ours, even one written over a file of the same name.
touch "$dir/sent"
TARVEX_CUPS_QUEUE=$queue QT_QPA_PLATFORM=offscreen "$tests" \
    --gtest_filter='PrintingTest.APrinterGetsTheJobAndACancelledJobNeverReachesIt' >"$dir/log/printer-test" 2>&1 || {
    cat "$dir/log/printer-test" >&2
    echo "test-cups: the job through the queue failed" >&2
    exit 1
}

# The queue writes its PDF once the job has gone through.
made=""
for _ in $(seq 1 150); do
    made=$(find "$out" -maxdepth 1 -iname '*review*.pdf' -newer "$dir/sent" -printf '%f\n' 2>/dev/null | head -1 || true)
    [ -n "$made" ] && ! lpstat -o "$queue" 2>/dev/null | grep -q . && break
    sleep 0.2
done
# The queue re-renders the text as pictures of glyphs, so the check is the
# job's name and ink on the page.
if [ -z "$made" ]; then
    echo "test-cups: the queue wrote no PDF of the review into $out" >&2
    exit 1
fi
if ! pdfinfo "$out/$made" 2>>"$dir/log/tools" | grep -q "Printing review on Tarvex"; then
    echo "test-cups: $out/$made does not carry the job's name" >&2
    exit 1
fi
ink=$(pdftoppm -gray -r 30 -f 1 -l 1 "$out/$made" 2>>"$dir/log/tools" | convert - -format '%[fx:mean]' info: 2>>"$dir/log/tools")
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
    "cupsdisable $queue|before|waits|is stopped (paused), so|cancel -a $queue; $admin cupsenable $queue"
)
log=$dir/log/case
for c in "${cases[@]}"; do
    IFS='|' read -r fault at expect reason mend <<<"$c"
    shown=$fault
    if [ "$fault" = STOP_CUPSD ]; then
        shown="our cupsd stopped"
        fault="$sudo kill $cupsd_pid; while lpstat -r 2>/dev/null | grep -q 'scheduler is running'; do sleep 0.1; done"
    else
        fault="$admin $fault"
    fi
    echo "test-cups: $shown ($at Print): the user is told the job $expect"
    if ! TARVEX_CUPS_QUEUE=$queue TARVEX_CUPS_FAULT=$fault TARVEX_CUPS_FAULT_AT=$at TARVEX_CUPS_EXPECT=$expect \
        TARVEX_CUPS_REASON=$reason QT_QPA_PLATFORM=offscreen "$tests" \
        --gtest_filter='PrintingTest.AQueueThatFailsIsToldAndThePagesAreKept' >"$log" 2>&1 ||
        ! grep -q '^\[  PASSED  \] 1 test' "$log"; then
        cat "$log" >&2
        echo "test-cups: $shown ($at Print) was not told as it should be" >&2
        exit 1
    fi
    grep '^Error: ' "$log" | sed 's/^/    /' || true
    case $mend in
        add_queue) add_queue ;;
        start_cupsd) wait "$cupsd_pid" 2>/dev/null || true; start_cupsd ;;
        *) eval "$admin $mend" ;;
    esac
done
echo "test-cups: every failing queue was told, and its pages kept"
