#!/usr/bin/env bash
# Makes the Debian package from a build (or takes one already made), unpacks
# it into a scratch root as dpkg would, and checks what a user gets: the
# package's fields, the program, its menu entry and its icons, and that the
# unpacked program answers --version and --help with no display.
set -euo pipefail
source_dir=${1:?usage: package.sh source-dir build-dir [package.deb]}
build_dir=${2:?usage: package.sh source-dir build-dir [package.deb]}
deb=${3:-}

# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_work

if [ -z "$deb" ]; then
    cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    debs=("$work"/out/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    deb=${debs[0]}
fi
echo "package: checking $deb"

# The control fields apt and the user see.
field() { dpkg-deb -f "$deb" "$1"; }
fields=(
    "Package|^tarvex-demo$"
    "Version|^1\.0\.0$"
    "Architecture|^$(dpkg --print-architecture)$"
    "Maintainer|^Brightwater Load Systems Ltd\. <support@brightwater\.invalid>$"
    "Section|^misc$"
    "Description|Tarvex"
    "Depends|(^|, )libqt6widgets6(t64)? \("
    "Depends|(^|, )libqt6gui6(t64)? \("
    "Depends|(^|, )libqt6printsupport6(t64)? \("
    "Depends|(^|, )libqt6core6(t64)? \("
    "Depends|(^|, )libc6 \("
    "Depends|(^|, )libstdc\+\+6 \("
    "Depends|(^|, )libcups2(t64)? \("
    "Depends|(^|, )libwayland-client0 \("
)
for row in "${fields[@]}"; do
    IFS='|' read -r name pattern <<<"$row"
    # Read whole before matching: grep -q stops early, and the writer's
    # broken pipe would fail the check under pipefail.
    value=$(field "$name")
    grep -qE -- "$pattern" <<<"$value" || fail "field $name is '$value', wanted /$pattern/"
done
# Nothing from the build machine may leak into what the package needs.
depends=$(field Depends)
grep -qiE 'gtest|-dev\b' <<<"$depends" && fail "Depends names build-only packages: $depends"

root=$work/root
dpkg-deb -x "$deb" "$root"

# Every file has its place; a stray install rule shows up here.
stray=$(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | grep -vE \
    '^/usr/bin/tarvex_demo$|^/usr/lib/tarvex_demo/tarvex-(print|wayland)\.so$|^/usr/share/applications/tarvex_demo\.desktop$|^/usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/tarvex_demo\.png$|^/usr/lib/systemd/user/tarvex-demo-kiosk\.service$|^/usr/share/tarvex_demo/tarvex-demo-kiosk\.desktop$' || true)
[ -z "$stray" ] || fail "unexpected files in the package: $stray"

# The program: runs from anywhere, needs only what the system provides.
bin=$root/usr/bin/tarvex_demo
[ -x "$bin" ] || fail "no executable /usr/bin/tarvex_demo"
paths=$(readelf -d "$bin" | grep -E 'RPATH|RUNPATH' || true)
[ -z "$paths" ] || fail "the program carries a library path: $paths"
grep -q '\.debug_info' <<<"$(readelf -S "$bin")" && fail "the program is not stripped"
libraries=$(ldd "$bin")
missing=$(grep 'not found' <<<"$libraries" || true)
[ -z "$missing" ] || fail "libraries not found: $missing"
# Wayland's library is loaded by its module, on Wayland only, never at every start.
grep 'libwayland' <<<"$libraries" && fail "the program itself needs Wayland's library"

# Printing and Wayland are modules the program loads when first needed:
# each must be where the program looks, and need from the program only what
# it exports.
exported=$(nm -D --defined-only "$bin" | awk '{print $3}')
for name in print wayland; do
    module=$root/usr/lib/tarvex_demo/tarvex-$name.so
    [ -f "$module" ] || fail "no $name module where the program looks for it"
    grep -q '\.debug_info' <<<"$(readelf -S "$module")" && fail "the $name module is not stripped"
    missing=$(ldd "$module" | grep 'not found' || true)
    [ -z "$missing" ] || fail "libraries of the $name module not found: $missing"
    unresolved=$(ldd -r "$module" 2>&1 | sed -n 's/^undefined symbol: \([^ \t]*\).*/\1/p' | grep -vxF -f <(echo "$exported") || true)
    [ -z "$unresolved" ] || fail "the $name module needs what the program does not export: $unresolved"
done

# The menu entry: valid, and pointing at the program and icon installed.
desktop=$root/usr/share/applications/tarvex_demo.desktop
[ -f "$desktop" ] || fail "no menu entry"
desktop-file-validate "$desktop" || fail "the menu entry does not validate"
entries=(
    "Type=Application"
    "Name=Tarvex Demonstration"
    "Exec=tarvex_demo"
    "Icon=tarvex_demo"
)
for line in "${entries[@]}"; do
    grep -qxF "$line" "$desktop" || fail "the menu entry lacks '$line'"
done
grep -qE '^Comment=.+' "$desktop" || fail "the menu entry has no Comment"
grep -qE '^Categories=.*Presentation;' "$desktop" || fail "the menu entry is not under Presentation"

# The stand's unit and autostart entry are shipped, and nothing turns them
# on: no link under a .wants directory, no entry in an autostart folder.
[ -f "$root/usr/lib/systemd/user/tarvex-demo-kiosk.service" ] || fail "no kiosk user unit"
[ -f "$root/usr/share/tarvex_demo/tarvex-demo-kiosk.desktop" ] || fail "no kiosk autostart entry"
grep -q "tarvex-demo-kiosk.service" "$source_dir/README.md" || fail "the README does not say how to run a stand"

# The icons: each size a real PNG of that size. A size that is a multiple
# of the 32-pixel original must be that original, pixel for pixel, with its
# button-face surround made transparent.
original=$source_dir/resources/icons/9012.bmp
for n in 16 22 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${n}x${n}/apps/tarvex_demo.png
    [ -f "$png" ] || fail "no ${n}x${n} icon"
    got=$(identify -format '%m %wx%h' "$png")
    [ "$got" = "PNG ${n}x${n}" ] || fail "the ${n}x${n} icon is '$got'"
    if [ $((n % 32)) -eq 0 ]; then
        diff=$(convert "$png" -sample 32x32 -background 'rgb(192,192,192)' -flatten png:- |
            compare -metric AE - "$original" null: 2>&1) || true
        [ "$diff" = "0" ] || fail "the ${n}x${n} icon differs from the original in $diff pixels"
        corner=$(convert "$png" -format '%[fx:p{0,0}.a]' info:)
        [ "$corner" = "0" ] || fail "the ${n}x${n} icon's corner is not transparent"
    fi
done

# The unpacked program answers without a display, from outside the build.
cd "$work"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$bin" --version) || fail "--version failed"
[ "$out" = "tarvex_demo 1.0.0" ] || fail "--version said '$out'"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$bin" --help >"$work/help" || fail "--help failed"
grep -q "Tarvex" "$work/help" && grep -q -- "-platform" "$work/help" || fail "--help says: $(cat "$work/help")"

echo "package: $(basename "$deb") installs the program, its menu entry and icons; Depends: $(field Depends)"
