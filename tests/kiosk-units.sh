#!/usr/bin/env bash
# The stand's start-up files, checked by systemd's and the desktop's own
# checkers: the user unit, with its command pointed at the program just
# built (the shipped unit names it bare, for systemd to find on its search
# path, which a build tree is not on), and the autostart entry.
set -euo pipefail
demo=${1:?usage: kiosk-units.sh path/to/tarvex_demo source-dir}
source_dir=${2:?usage: kiosk-units.sh path/to/tarvex_demo source-dir}
unit=$source_dir/packaging/tarvex-demo-kiosk.service
entry=$source_dir/packaging/tarvex-demo-kiosk.desktop

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work
label="kiosk units"

grep -qx 'ExecStart=tarvex_demo --kiosk' "$unit" || fail "the unit does not start the kiosk"
grep -qx 'Restart=on-failure' "$unit" || fail "the unit does not come back after a crash"
grep -qx 'Type=notify' "$unit" || fail "the unit does not wait for the program to say it is ready"
grep -qE '^WatchdogSec=[1-9][0-9]*$' "$unit" || fail "the unit has no watchdog for a hung program"
grep -qE '^TimeoutStopSec=[1-9][0-9]?$' "$unit" || fail "the unit waits too long for a program that will not stop"
grep -qE '^RestartSec=[1-9][0-9]?$' "$unit" || fail "the unit does not wait a few seconds before coming back"

# The user manager wants a runtime directory of its own; as root in a
# container there is none.
mkdir -m 700 "$work/runtime" "$work/units"
sed "s|^ExecStart=tarvex_demo |ExecStart=$(realpath "$demo") |" "$unit" >"$work/units/$(basename "$unit")"
code=0
XDG_RUNTIME_DIR=$work/runtime systemd-analyze --user verify "$work/units/$(basename "$unit")" \
    >"$work/out" 2>&1 || code=$?
# A line it does not understand is only warned about: that fails here too.
[ "$code" -eq 0 ] && [ ! -s "$work/out" ] || fail "systemd-analyze verify (exit code $code): $(cat "$work/out")"

desktop-file-validate "$entry" || fail "the autostart entry does not validate"
grep -qx 'Exec=tarvex_demo --kiosk' "$entry" || fail "the autostart entry does not start the kiosk"
echo "kiosk units: the user unit verifies and the autostart entry validates"
