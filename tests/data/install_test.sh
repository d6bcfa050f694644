#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop and a package see:
# the files in their places, the desktop entry, the metainfo, the manual pages (rendered without
# a warning and naming every option of --help), --version, and the Debian package.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
root="$tmp/root/usr"
for f in bin/ohrwald bin/ohrwald-process \
         share/applications/ohrwald.desktop share/metainfo/org.ohrwald.Ohrwald.metainfo.xml \
         share/icons/hicolor/48x48/apps/ohrwald.png share/icons/hicolor/128x128/apps/ohrwald.png \
         share/icons/hicolor/256x256/apps/ohrwald.png share/icons/hicolor/scalable/apps/ohrwald.svg \
         share/man/man1/ohrwald.1 share/man/man1/ohrwald-process.1; do
  [ -s "$root/$f" ] || fail "$f not installed"
done
for g in 48 128 256; do
  file "$root/share/icons/hicolor/${g}x${g}/apps/ohrwald.png" | grep -q "PNG image data, $g x $g" ||
    fail "icon at $g px is not a $g x $g PNG"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/ohrwald.svg" || fail "SVG icon holds no svg element"

desktop-file-validate "$root/share/applications/ohrwald.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$root/share/metainfo/org.ohrwald.Ohrwald.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log" >&2; fail "metainfo invalid"; }

for prog in ohrwald ohrwald-process; do
  page="$root/share/man/man1/$prog.1"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$tmp/$prog.txt") ||
    fail "man -l $prog.1 failed"
  [ -z "$warnings" ] || { echo "$warnings" >&2; fail "man -l $prog.1 warns"; }
  grep -q '@PROJECT_VERSION@' "$page" && fail "$prog.1 still holds a placeholder"
  # Every option the program lists in its help is documented on its page.
  opts=$("$root/bin/$prog" --help | grep -oE '(^|[ ,])--[a-z][a-z-]*' | tr -d ' ,' | sort -u)
  [ -n "$opts" ] || fail "$prog --help lists no options"
  for o in $opts; do
    grep -qF -- "$o" "$tmp/$prog.txt" || fail "$prog.1 does not document $o"
  done
  version=$(QT_QPA_PLATFORM=offscreen "$root/bin/$prog" --version)
  [[ "$version" =~ ^$prog\ [0-9]+\.[0-9]+ ]] || fail "$prog --version printed '$version'"
done

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1) ||
  { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$tmp"/deb/ohrwald_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no ohrwald_*.deb built"
info=$(dpkg-deb --info "$deb")
echo "$info" | grep -E '^ (Package|Version|Depends|Recommends):'
depends=$(echo "$info" | grep '^ Depends:') || fail "package has no Depends"
for lib in libqt6widgets6 libsdl2 libsndfile1 libsoxr0 libasound2 qt6-qpa-plugins; do
  echo "$depends" | grep -q "$lib" || fail "package does not depend on $lib"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/ohrwald ./usr/bin/ohrwald-process ./usr/share/applications/ohrwald.desktop; do
  echo "$contents" | grep -q " $f\$" || fail "package lacks $f"
done
echo "installation and package checked"
