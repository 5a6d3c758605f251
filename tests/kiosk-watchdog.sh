#!/usr/bin/env bash
# The stand's unit under a real systemd user manager: the shipped unit as
# the manager reads it (notify, watchdog, restart), started until the
# program says it is ready; a program that stops answering (SIGSTOP) is
# killed by the watchdog and a new one runs within WatchdogSec plus
# RestartSec; the staff's Ctrl+Alt+Q and SIGTERM end it for good.
#
# Where PID 1 is not systemd, the user manager runs in a mount namespace of
# its own with an empty /run/systemd/system, which it takes as a sign that
# systemd runs the machine. It also gets a cgroup of its own, seen as the
# root of a cgroup namespace of its own: its units' cgroups are then never
# another manager's, so that stopping a unit here can never stop a stand
# running beside the test. That needs root.
set -euo pipefail
demo=${1:?usage: kiosk-watchdog.sh path/to/tarvex_demo source-dir}
source_dir=${2:?usage: kiosk-watchdog.sh path/to/tarvex_demo source-dir}
unit_name=tarvex-demo-kiosk.service
watchdog_s=4 # the test's own, to keep it short; the shipped one is checked below

if [ -z "${KIOSK_INSIDE_NS:-}" ]; then
    if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
        echo "kiosk watchdog: skipped: a private mount namespace for a user manager needs root"
        exit 77
    fi
    # Where systemd keeps its units: the cgroup v2 hierarchy, and the
    # named v1 one on a machine that mounts both.
    own=()
    while IFS=: read -r id controllers path; do
        case "$id:$controllers" in
        0:) mounted=$(awk '/ - cgroup2 / { print $5; exit }' /proc/self/mountinfo) ;;
        *:name=systemd) mounted=$(awk '/ - cgroup [^ ]+ .*name=systemd/ { print $5; exit }' /proc/self/mountinfo) ;;
        *) continue ;;
        esac
        [ -n "$mounted" ] && own+=("$mounted${path%/}/tarvex-watchdog-$$")
    done </proc/self/cgroup
    [ ${#own[@]} -gt 0 ] || { echo "kiosk watchdog: no cgroup hierarchy for a user manager" >&2; exit 1; }
    code=0
    (
        for dir in "${own[@]}"; do
            mkdir "$dir"
            echo "$BASHPID" >"$dir/cgroup.procs"
        done
        exec env KIOSK_INSIDE_NS=1 unshare --mount --cgroup --propagation private \
            xvfb-run -a -n "${X_DISPLAY_FROM:-$((100 + $$ % 800))}" -s "-noreset -screen 0 800x600x24" "$0" "$@"
    ) || code=$?
    # Whatever the test left in its own cgroups is its own: gone with them.
    for dir in "${own[@]}"; do
        [ -d "$dir" ] || continue
        find "$dir" -name cgroup.procs -exec cat {} + 2>/dev/null | xargs -r kill -9 2>/dev/null || true
        for _ in $(seq 1 50); do
            find "$dir" -depth -type d -exec rmdir {} + 2>/dev/null && break
            sleep 0.1
        done
    done
    exit "$code"
fi
unset QT_QPA_PLATFORM

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work
chmod 711 "$work"
label="kiosk watchdog"
manager=""
on_exit() {
    [ -n "$manager" ] || return 0
    systemctl --user kill --signal=KILL "$unit_name" >/dev/null 2>&1 || true
    # Told to exit, the manager stops what it started, the session bus
    # among them; killed, it would leave them running for good.
    systemctl --user exit >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do
        state=$(cut -d' ' -f3 "/proc/$manager/stat" 2>/dev/null) || break
        [ "$state" != Z ] || break
        sleep 0.1
    done
    kill -9 "$manager" 2>/dev/null || true
}
on_failure() {
    [ -s "$work/demo.err" ] && echo "its standard error: $(tail -5 "$work/demo.err")"
}

# The cgroup hierarchies as this namespace sees them, rooted at the test's
# own cgroup, where the user manager makes its slices.
if [ -d /sys/fs/cgroup/unified ] || [ -d /sys/fs/cgroup/systemd ]; then
    mount -t tmpfs -o mode=755 tmpfs /sys/fs/cgroup
    mkdir /sys/fs/cgroup/systemd /sys/fs/cgroup/unified
    mount -t cgroup -o none,name=systemd cgroup /sys/fs/cgroup/systemd
    mount -t cgroup2 cgroup2 /sys/fs/cgroup/unified
else
    mount -t cgroup2 cgroup2 /sys/fs/cgroup
fi

# A machine not run by systemd (a container, a fresh root) may have no
# /run/systemd to mount on: then a /run of this namespace's own.
[ -d /run/systemd ] || { mount -t tmpfs tmpfs /run && mkdir /run/systemd; }
mount -t tmpfs tmpfs /run/systemd
mkdir /run/systemd/system
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
units=$XDG_CONFIG_HOME/systemd/user
mkdir -p "$units"
sed "s|^ExecStart=tarvex_demo |ExecStart=$(realpath "$demo") |" "$source_dir/packaging/$unit_name" >"$units/$unit_name"

/lib/systemd/systemd --user >"$work/manager.log" 2>&1 &
manager=$!
within 100 systemctl --user show-environment >/dev/null 2>&1 ||
    fail "the user manager did not start: $(tail -3 "$work/manager.log")"

prop() { systemctl --user show -p "$1" --value "$unit_name"; }
shipped="$(prop Type) $(prop TimeoutStopUSec) $(prop Restart) $(prop RestartUSec)"
[ "$shipped" = "notify 10s on-failure 5s" ] || fail "the shipped unit reads as: $shipped"

# No journal here: standard error goes to a file; no core files either.
mkdir "$units/$unit_name.d"
cat >"$units/$unit_name.d/test.conf" <<EOF
[Service]
StandardError=append:$work/demo.err
LimitCORE=0
EOF
systemctl --user daemon-reload
systemctl --user import-environment DISPLAY

# Type=notify: start returns once the program said it is ready. The
# manager tells the watchdog's interval only to a running program.
timeout 30 systemctl --user start "$unit_name" || fail "the unit never became ready: $(prop ActiveState)/$(prop SubState)"
[ "$(prop ActiveState)" = active ] || fail "not active after start: $(prop ActiveState)/$(prop SubState)"
[ "$(prop WatchdogUSec)" = 30s ] || fail "the shipped watchdog reads as $(prop WatchdogUSec)"
echo "kiosk watchdog: the shipped unit is Type=notify, WatchdogSec=30s, TimeoutStopSec=10s, Restart=on-failure, RestartSec=5s, and the program became ready"
timeout 20 systemctl --user stop "$unit_name"
[ "$(prop Result)" = success ] || fail "stopped by the manager: result $(prop Result)"

echo "WatchdogSec=$watchdog_s" >>"$units/$unit_name.d/test.conf"
systemctl --user daemon-reload
timeout 30 systemctl --user start "$unit_name" || fail "the unit never became ready: $(prop ActiveState)/$(prop SubState)"
[ "$(prop ActiveState)" = active ] || fail "not active after start: $(prop ActiveState)/$(prop SubState)"
first=$(prop MainPID)
[ "$first" -gt 0 ] || fail "no main process"
xdotool search --sync --name '^Tarvex Demonstration $' >/dev/null || fail "the window did not show"
echo "kiosk watchdog: ready and running as $first"

# Hung: the watchdog pings stop with the event loop.
restart_s=$(($(prop RestartUSec | tr -dc 0-9)))
kill -STOP "$first"
stopped_at=$(date +%s%N)
new_main() {
    local pid
    pid=$(prop MainPID)
    [ "$pid" -gt 0 ] && [ "$pid" != "$first" ] && [ "$(prop ActiveState)" = active ]
}
# The watchdog and the restart delay take their own seconds; the bound
# leaves a busy machine twice as long again to notice and start anew. The
# time taken is told, not judged.
bound=$((3 * (watchdog_s + restart_s)))
within $((bound * 10)) new_main ||
    fail "no new program within $bound s of a hang: $(prop ActiveState)/$(prop SubState), result $(prop Result)"
took=$((($(date +%s%N) - stopped_at) / 1000000))
second=$(prop MainPID)
kill -0 "$first" 2>/dev/null && fail "the hung program $first is still there"
echo "kiosk watchdog: hung program $first replaced by $second after $took ms ($(prop NRestarts) restart)"
[ "$(prop NRestarts)" = 1 ] || fail "restarted $(prop NRestarts) times"

# The staff's chord ends it, and it stays ended.
xdotool search --sync --name '^Tarvex Demonstration $' >/dev/null || fail "the window did not show again"
sleep 0.5
xdotool mousemove 400 300 key --clearmodifiers ctrl+alt+q
ended() {
    case "$(prop ActiveState)/$(prop SubState)" in
        inactive/* | failed/* | */auto-restart) return 0 ;;
    esac
    return 1
}
within 50 ended || fail "Ctrl+Alt+Q did not end it: $(prop ActiveState)/$(prop SubState)"
[ "$(prop ActiveState)/$(prop SubState)" = inactive/dead ] && [ "$(prop Result)" = success ] ||
    fail "after Ctrl+Alt+Q: $(prop ActiveState)/$(prop SubState), result $(prop Result), exit status $(prop ExecMainStatus)"
echo "kiosk watchdog: Ctrl+Alt+Q ended it with exit status $(prop ExecMainStatus), not restarted"

timeout 30 systemctl --user start "$unit_name" || fail "the unit did not start again"
kill -TERM "$(prop MainPID)"
within 50 ended || fail "SIGTERM did not end it: $(prop ActiveState)/$(prop SubState)"
[ "$(prop ActiveState)/$(prop SubState)" = inactive/dead ] && [ "$(prop Result)" = success ] ||
    fail "after SIGTERM: $(prop ActiveState)/$(prop SubState), result $(prop Result)"
echo "kiosk watchdog: SIGTERM ended it with exit status $(prop ExecMainStatus), not restarted"
