#!/bin/sh
# Makes the Debian package from the build, lists it, checks it with lintian, unpacks it into a
# fresh root and plays the game installed there.
#   package.sh BUILD_DIR SCRIPT WORK
set -eu
build=$1 script=$2 work=$3
here=$(dirname "$0")
rm -rf "$work"
mkdir -p "$work/out" "$work/root"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log") \
    || { cat "$work/cpack.log" >&2; echo "package: cpack failed" >&2; exit 1; }
deb=$(ls "$work"/out/*.deb)
echo "package: $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb" >"$work/contents"
for f in ./usr/games/lurvanetto ./usr/share/lurvanetto/Resources/Configs/punch_3x2.json \
         ./usr/share/applications/example.lurvanetto.Lurvanetto.desktop ./usr/share/doc/lurvanetto/copyright; do
    grep -q " $f\$" "$work/contents" || { echo "package: $f is not in the package" >&2; exit 1; }
done
if grep -q "/Fonts/" "$work/contents"; then
    echo "package: fonts are in the package; they come from the font packages" >&2
    exit 1
fi
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for p in libsdl2 libzip fonts-noto-core fonts-noto-cjk libc6; do
    echo "$depends" | grep -q "$p" || { echo "package: Depends lacks $p" >&2; exit 1; }
done
# Errors fail the test; warnings and notes are printed for the record.
lintian --tag-display-limit 0 --display-info "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q "^E: " "$work/lintian.log"; then
    echo "package: lintian reports errors" >&2
    exit 1
fi
dpkg -x "$deb" "$work/root"
sh "$here/play-installed.sh" "$work/root/usr/games/lurvanetto" "$script" "$work"
