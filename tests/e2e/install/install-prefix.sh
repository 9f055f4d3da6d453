#!/bin/sh
# Installs the build into a fresh prefix, checks what a desktop needs is there and valid, and
# plays the installed game.
#   install-prefix.sh BUILD_DIR SCRIPT WORK
set -eu
build=$1 script=$2 work=$3
here=$(dirname "$0")
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
id=example.lurvanetto.Lurvanetto
for f in bin/lurvanetto share/lurvanetto/Resources/Configs/punch_3x2.json \
         share/lurvanetto/StreamingAssets/Lurvanetto/punch_3x2 share/lurvanetto/Resources/Logos/app_icon.png \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man6/lurvanetto.6.gz \
         share/doc/lurvanetto/copyright; do
    [ -s "$prefix/$f" ] || { echo "install-prefix: $f was not installed" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml"
sh "$here/play-installed.sh" "$prefix/bin/lurvanetto" "$script" "$work"
