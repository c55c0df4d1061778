#!/usr/bin/env bash
# Makes the desktop icons in dist/icons/hicolor from frames the program itself shows, rendered
# by tvstatic-record, with ImageMagick, and the web page's 512 x 512 maskable icon in dist/icons/maskable. The icons are committed; run this again only to change
# them, and look at every size afterwards.
#
#   scripts/make_icons.sh [tvstatic-record]     default build/ci/tvstatic-record
#
# 128 and 256: the square above the middle of the bottom edge of the first frame of seed 1,
# the band label "VHF-HIGH" over the static, at one and two times. 16 to 64: text is a blur at
# those sizes, so they are a 64 x 64 piece of static crossed by the green sweep bar of the auto
# search, sampled down without smoothing so that the specks keep their contrast.
set -euo pipefail
cd "$(dirname "$0")/.."

recorder=${1:-build/ci/tvstatic-record}
[[ -x $recorder ]] || {
    echo "make_icons.sh: no tvstatic-record at $recorder (build a preset first)" >&2
    exit 1
}
command -v convert >/dev/null || {
    echo "make_icons.sh: ImageMagick's convert is missing (scripts/deps.sh test installs it)" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$recorder" --seed 1 --frames 1 -o "$work/label.png"
# After 300 frames of auto search the bar runs from x 40 to 78 on rows 180 to 203.
"$recorder" --seed 1 --key 0:F3 --frames 300 -o "$work/sweep.png"

# Only the pixels: no time stamps or colour profile, so that a rerun gives the same bytes.
write() {
    local size=$1
    shift
    mkdir -p "dist/icons/hicolor/${size}x${size}/apps"
    convert "$@" -strip -define png:exclude-chunks=date,time \
        "PNG24:dist/icons/hicolor/${size}x${size}/apps/tvstatic.png"
}

# The web page's icon that a phone may cut to a circle or any other shape: static to every edge,
# four times, and the band label at two times in the middle, inside the middle four fifths that
# every shape keeps.
mkdir -p dist/icons/maskable
convert "$work/label.png" -crop 128x128+0+0 +repage -sample 512x512 \
    \( "$work/label.png" -crop 128x28+97+208 +repage -sample 256x56 \) \
    -gravity center -composite -strip -define png:exclude-chunks=date,time \
    PNG24:dist/icons/maskable/tvstatic-512.png
write 256 "$work/label.png" -crop 128x128+96+112 +repage -sample 256x256
write 128 "$work/label.png" -crop 128x128+96+112 +repage
for size in 64 48 32 16; do
    write "$size" "$work/sweep.png" -crop 64x64+28+160 +repage -sample "${size}x${size}"
done
