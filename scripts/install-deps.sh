#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 or 13, when
# it is missing. Runs apt-get only if a package is absent.
set -euo pipefail

# The few names the two releases spell differently.
. /etc/os-release
case "${VERSION_CODENAME:-}" in
    bookworm)
        clang_rt=libclang-rt-14-dev
        liberation=fonts-liberation2  # 2.1 faces; fonts-liberation is 1.07 here
        ;;
    trixie)
        clang_rt=libclang-rt-19-dev
        liberation=fonts-liberation   # the 2.1 faces; fonts-liberation2 only points here
        ;;
    *)
        echo "install-deps: Debian 12 (bookworm) or 13 (trixie) is needed; this is ${PRETTY_NAME:-unknown}" >&2
        exit 1
        ;;
esac

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libgl-dev            # the toolkit's platform
    "$liberation"                     # faces built into the program
    libgtest-dev                      # tests
    dbus-daemon                       # a private session bus for the screen-saver tests (and xfwm4)
    clang "$clang_rt"                 # fuzzing with libFuzzer
    xvfb xauth x11-utils xdotool      # the end-to-end smoke test
    openbox xfwm4                     # ... under window managers
    python3-xlib                      # ... with a panel that reserves the screen's bottom
    sway grim python3                 # ... under a tiling Wayland compositor: screenshots, its window tree
    libxcb1-dev                       # finding an X window manager, keeping the kiosk on screen
    libsystemd-dev                    # the kiosk unit's readiness and watchdog pings
    wmctrl                            # a visitor's show-desktop and desktop switch, in the kiosk test
    libcups2-dev                      # asking the print system whether a job was taken
    qt6-wayland weston                # ... and under a Wayland compositor
    qt6-base-private-dev libwayland-dev  # Qt's Wayland connection, for the compositor's protocols
    libwayland-bin                    # ... whose code wayland-scanner makes from their descriptions
    mutter                            # ... and dialogs made modal for GNOME's compositor
    kwin-wayland kwin-style-breeze    # ... and a visitor's escapes under kwin (same names on 12 and 13)
    imagemagick                       # screenshots
    poppler-utils                     # reading printed PDFs back in tests
    strace                            # holding a PDF write in fsync to kill the program there
    cups cups-client printer-driver-cups-pdf  # a real print queue for the printing test
    dpkg-dev file                     # the Debian package: its library dependencies
    desktop-file-utils                # ... and checking its menu entry
    at-spi2-core gir1.2-atspi-2.0 python3-gi dbus-bin  # reading the program as a screen reader does
    systemd                           # systemd-analyze, checking the kiosk's user unit
    orca speech-dispatcher            # hearing the program through a real screen reader
    feh libxcb-damage0-dev            # the benchmark's start-up on X: another viewer, the first frame seen
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
