#!/usr/bin/env bash
# A fresh Debian root beside this machine, to build and test the tree on
# another release (Debian 13 by default) without touching this one.
#
#   scripts/debian-root.sh make ROOT [SUITE]   a new root, this tree cloned into ROOT/src
#   scripts/debian-root.sh run ROOT CMD...     CMD in ROOT/src, cut off from the network
#   scripts/debian-root.sh net ROOT CMD...     ... with the network (installing packages)
#   scripts/debian-root.sh clean ROOT          the root gone again
#
# A command runs in mount and process namespaces of its own, with /proc,
# /sys, /dev and a /tmp of the root's own. Without the network it also has a
# network namespace of its own (loopback only): the X servers, buses and
# print system that the tests start there can then never meet the machine's
# own, not even on the same display number. Needs root, and mmdebstrap.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    sed -n '4,8s/^# \{0,1\}//p' "$0" >&2
    exit 2
}
[ $# -ge 2 ] || usage
verb=$1 root=$2
shift 2
[ "$(id -u)" -eq 0 ] || { echo "debian-root: must run as root" >&2; exit 1; }

make_root() {
    local suite=${1:-trixie}
    command -v mmdebstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap >/dev/null
    [ ! -e "$root" ] || [ -z "$(ls -A "$root")" ] || { echo "debian-root: $root is not empty" >&2; exit 1; }
    # The machine's own mirror, whatever apt here is set up to use.
    local mirror
    mirror=$(sed -n 's/^URIs: *\([^ ]*debian\)\/* *$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
    [ -n "$mirror" ] || mirror=$(sed -n 's/^deb *\(\[[^]]*\] *\)\{0,1\}\([^ ]*debian\)\/* .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -1)
    mmdebstrap --quiet --include=git,ca-certificates,sudo,iproute2 "$suite" "$root" "${mirror:-http://deb.debian.org/debian}"
    git clone --quiet --no-hardlinks "$top" "$root/src"
    # As CI lays it: the tree with its shared/ folder beside it.
    [ -d "$top/../shared" ] && cp -r "$top/../shared" "$root/shared"
    echo "debian-root: $suite in $root, the tree in $root/src"
}

# CMD inside the root, in namespaces of its own; $1 is "net" or "nonet".
enter() {
    local network=$1
    shift
    local cut=(--net)
    [ "$network" = net ] && cut=()
    [ -d "$root/src" ] || { echo "debian-root: no root made in $root" >&2; exit 1; }
    # The inner shell is PID 1 of its namespace and reaps what is orphaned.
    unshare --mount --propagation private --pid --fork "${cut[@]}" \
        env ROOT="$root" NETWORK="$network" bash -euc '
            [ "$NETWORK" = net ] || ip link set lo up
            mount --bind "$ROOT" "$ROOT"   # the root a mount point, as on a machine
            mount -t proc proc "$ROOT/proc"
            mount --rbind /sys "$ROOT/sys"   # the cgroups with it, for a user manager
            mount --rbind /dev "$ROOT/dev"
            mount -t tmpfs -o mode=1777 tmpfs "$ROOT/dev/shm"
            mount -t tmpfs -o mode=1777 tmpfs "$ROOT/tmp"
            mount -t tmpfs -o mode=755 tmpfs "$ROOT/run"
            [ "$NETWORK" = net ] && cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
            exec chroot "$ROOT" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" CI="${CI:-}" FUZZ_SECONDS="${FUZZ_SECONDS:-}" \
                PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
                bash -c "cd /src && \"\$@\" & wait \$!" _ "$@"
        ' _ "$@"
}

case "$verb" in
make) make_root "$@" ;;
run) [ $# -gt 0 ] || usage; enter nonet "$@" ;;
net) [ $# -gt 0 ] || usage; enter net "$@" ;;
clean) rm -rf --one-file-system "$root" ;;
*) usage ;;
esac
