#!/usr/bin/env bash
# The motifs' share of the asset build and of the data folder: the processor time of rendering
# every motif's SVG at the sizes the build gave its picture and thumbnail, one after another
# (the build runs them side by side, so its wall time is shorter), and the bytes the rendered
# motifs and the whole runtime data take.
# Prints benchmark rows: name, value, unit (tab-separated).
#   motif-assets.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
textures=$build/data/Resources/Textures
for tool in rsvg-convert identify; do
    command -v "$tool" >/dev/null || { echo "motif-assets: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One job per built picture: its SVG and the size the build rendered it at.
jobs=()
for svg in "$source_dir"/assets/art/motifs/*/*.svg; do
    edition=$(basename "$(dirname "$svg")")
    name=$(basename "$svg" .svg)
    for kind in Motifs Thumbnails; do
        png="$textures/${kind}_$edition/$name.png"
        [ -f "$png" ] || { echo "motif-assets: $png has not been built" >&2; exit 1; }
        jobs+=("$svg $(identify -format '%w %h' "$png")")
    done
done
[ ${#jobs[@]} -gt 0 ] || { echo "motif-assets: no motifs in $source_dir/assets/art/motifs" >&2; exit 1; }

TIMEFORMAT='%U %S'
cpu=$( { time for job in "${jobs[@]}"; do
    read -r svg width height <<<"$job"
    rsvg-convert -w "$width" -h "$height" "$svg" -o "$work/picture.png"
done; } 2>&1 )
read -r user system <<<"$cpu"
mib() { du -scb "$@" | awk 'END { printf "%.2f", $1 / 1048576 }'; }
printf 'motifs (a picture and a thumbnail each)\t%s\tmotifs\n' "$((${#jobs[@]} / 2))"
printf 'processor time to render every motif at both sizes, one after another\t%s\ts\n' "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')"
printf 'motif pictures and thumbnails on disk\t%s\tMiB\n' "$(mib "$textures"/Motifs_* "$textures"/Thumbnails_*)"
printf 'runtime data (Resources) on disk\t%s\tMiB\n' "$(mib "$build/data/Resources")"
