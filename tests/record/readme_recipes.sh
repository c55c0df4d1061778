#!/usr/bin/env bash
# Runs the README's recorder recipes as a reader would paste them, and checks what they make
# with ffprobe and ImageMagick's identify: the shell block of the "Recording footage" section,
# and the command the screenshot was made with, whose PNG must equal dist/screenshot.png byte
# for byte.
#
#   readme_recipes.sh SOURCE_DIR RECORDER_DIR OUTDIR
#
# RECORDER_DIR holds tvstatic-record and goes first on PATH; the recipes run in OUTDIR.
set -euo pipefail

SOURCE_DIR=$1
RECORDER_DIR=$2
OUTDIR=$3
README=$SOURCE_DIR/README.md

fail() {
    echo "readme recipes: FAIL: $*" >&2
    exit 1
}

for tool in ffmpeg ffprobe identify; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done

rm -rf "$OUTDIR"
mkdir -p "$OUTDIR/dist"
cd "$OUTDIR"
export PATH=$RECORDER_DIR:$PATH

# The section, from its heading to the next one.
section=$(awk '/^## Recording footage/ { on = 1; next } /^## / { on = 0 } on' "$README")
[[ -n $section ]] || fail "no \"Recording footage\" section in README.md"
# Its shell blocks, as one script.
awk '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on' <<<"$section" >recipes.sh
grep -q '^tvstatic-record' recipes.sh || fail "no tvstatic-record command in the section's blocks"
# The screenshot command, quoted inline (the backquotes are Markdown's).
# shellcheck disable=SC2016
shot=$(grep -o '`tvstatic-record [^`]*-o dist/screenshot.png`' <<<"$(tr '\n' ' ' <<<"$section")" |
    tr -d '`') || fail "no screenshot command in the section"
echo "$shot" >>recipes.sh

echo "--- running:"
cat recipes.sh
bash -euo pipefail recipes.sh >recipes.out 2>recipes.err ||
    fail "the recipes failed: $(tail -20 recipes.err)"

# The H.264 clip: 10 s of 60 frames at 1280 x 960, tagged BT.601 limited range; ffprobe's
# line in the recipes printed the same tags.
probe() {
    ffprobe -v error -select_streams v:0 -show_entries "stream=$1" -of default=nw=1:nk=1 "$2"
}
[[ $(probe codec_name static.mp4) == h264 ]] || fail "static.mp4 is not H.264"
[[ $(probe width,height static.mp4 | tr '\n' x) == 1280x960x ]] ||
    fail "static.mp4 is $(probe width,height static.mp4 | tr '\n' ' ')"
[[ $(probe nb_frames static.mp4) -eq 600 ]] || fail "static.mp4 has $(probe nb_frames static.mp4) frames"
for tag in color_space=smpte170m color_primaries=smpte170m color_transfer=smpte170m \
    color_range=tv; do
    [[ $(probe "${tag%=*}" static.mp4) == "${tag#*=}" ]] ||
        fail "static.mp4: ${tag%=*} is '$(probe "${tag%=*}" static.mp4)', expected ${tag#*=}"
done
grep -qxF 'tv,smpte170m,smpte170m,smpte170m' recipes.out ||
    fail "the recipe's ffprobe line printed: $(cat recipes.out)"

# The GIF: 4 s at 25 frames a second, each shown 4/100 s, 320 x 240.
gif=$(identify -format '%m %w %h %T\n' static.gif)
[[ $(wc -l <<<"$gif") -eq 100 ]] || fail "static.gif has $(wc -l <<<"$gif") frames, expected 100"
[[ $(sort -u <<<"$gif") == 'GIF 320 240 4' ]] || fail "static.gif frames: $(sort -u <<<"$gif")"

# The help screen at twice the size.
[[ $(identify -format '%m %w %h' help.png) == 'PNG 640 480' ]] ||
    fail "help.png is $(identify -format '%m %w %h' help.png)"

# 100 raw frames of 153,600 bytes, and one JSON line for each.
[[ $(stat -c %s frames.raw) -eq $((100 * 153600)) ]] ||
    fail "frames.raw holds $(stat -c %s frames.raw) bytes"
[[ $(wc -l <trace.jsonl) -eq 100 && $(head -1 trace.jsonl) == '{"pass":0,'* &&
    $(tail -1 trace.jsonl) == '{"pass":99,'* ]] || fail "trace.jsonl: $(head -2 trace.jsonl)"

# The screenshot, exactly as committed.
cmp dist/screenshot.png "$SOURCE_DIR/dist/screenshot.png" ||
    fail "the screenshot command no longer makes dist/screenshot.png"
echo "readme recipes: ok"
