#!/usr/bin/env bash
# Builds the Debian package from a build folder with cpack, unpacks it into a temporary root
# with dpkg -x and checks what a desktop, the manual and a user find there.
# Arguments: the build folder and the program's version.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen MAN_DISABLE_SECCOMP=1
mkdir -p "$HOME"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
deb=$(echo "$work"/out/velorad_"$version"_*.deb)
[ -f "$deb" ] || { ls "$work/out"; fail "no package velorad_${version}_*.deb"; }

# Control fields: the version, dependencies computed from the binary, a maintainer, a Czech description.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries loaded at first use are in the package: their dependencies count as well.
for lib in libqt6widgets6 libqt6gui6 libsqlite3-0 libzip4 libc6 libqt6pdf6 libzxing2 libpoppler-qt6-3; do
  [[ "$depends" == *"$lib ("* ]] || fail "Depends lacks $lib: $depends"
done
# pxlib and libzip are loaded at first use (named in the package's own fields); pxlib's package
# declares no version of its library.
[[ ", $depends," == *", pxlib1"[,\ ]* ]] || fail "Depends lacks pxlib1: $depends"
[[ "$(dpkg-deb -f "$deb" Maintainer)" =~ ^.+\ \<.+@.+\>$ ]] || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
[[ "$(dpkg-deb -f "$deb" Description | head -n 1)" == *"příkazy k úhradě"* ]] || fail "Description"

root="$work/root"
dpkg -x "$deb" "$root"
exe="$root/usr/bin/Orvidan"
[ -x "$exe" ] || fail "usr/bin/Orvidan missing"

# The desktop entry: valid, Czech, starting the installed program with its icon.
entry="$root/usr/share/applications/velorad.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -qx 'Exec=Orvidan' "$entry" || fail "Exec"
grep -qx 'Categories=Office;Finance;' "$entry" || fail "Categories"
grep -qx 'Comment=Příkazy k úhradě.*' "$entry" || fail "Czech comment"
grep -qx 'Icon=velorad' "$entry" || fail "Icon"
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/velorad.png"
  [ "$(file -b "$icon" | grep -o '[0-9]* x [0-9]*')" = "$size x $size" ] || fail "icon $icon: $(file -b "$icon")"
done

# The manual page: formatted without a warning, listing what --help lists.
page="$root/usr/share/man/man1/Orvidan.1.gz"
warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff: $warnings"
[ -z "$warnings" ] || fail "groff: $warnings"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/man.txt") || fail "man -l: $warnings"
[ -z "$warnings" ] || fail "man -l: $warnings"
grep -q 'Orvidan - příkazy bez okna programu Velorad' "$work/man.txt" || fail "manual page NAME: $(head "$work/man.txt")"

# The installed program answers --help and --version, and the manual page has each subcommand.
help=$("$exe" --help) || fail "Orvidan --help failed"
[[ "$help" == *"Použití: Orvidan PŘÍKAZ"* ]] || fail "Orvidan --help: $help"
for command in $(sed -n 's/^  Orvidan \([a-z-]*\).*/\1/p' <<<"$help"); do
  grep -q "Orvidan $command" "$work/man.txt" || fail "the manual page lacks $command"
done
[ "$("$exe" --version)" = "Orvidan (Velorad) $version" ] || fail "Orvidan --version: $("$exe" --version)"

# The installed program does not link the libraries it loads at first use, and finds them in
# usr/lib/velorad beside its folder (not in the build folder it was built in).
for lib in libvelorad_qrcode.so libvelorad_pdfattach.so; do
  [ -f "$root/usr/lib/velorad/$lib" ] || fail "usr/lib/velorad/$lib missing"
done
needed=$(readelf -d "$exe" | grep NEEDED)
for lib in libvelorad libQt6Pdf libpoppler libZXing libpx libzip libQt6Network; do
  [[ "$needed" != *"$lib"* ]] || fail "the program links $lib: $needed"
done
"$exe" new --data-root "$work/data" Firma >/dev/null || fail "Orvidan new failed"
qr=$(LD_DEBUG=files "$exe" qr --data-root "$work/data" --dataset D1 --file "$root/usr/share/icons/hicolor/64x64/apps/velorad.png" 2>&1) &&
  fail "a picture without a code was read: $qr"
[[ "$qr" == *"není žádný čitelný QR kód"* ]] || fail "Orvidan qr: $qr"
[[ "$qr" == *"file=$root/usr/lib/velorad/libvelorad_qrcode.so "* ]] || fail "libvelorad_qrcode.so not loaded from usr/lib/velorad: $qr"

echo "package: velorad_${version} checked"
