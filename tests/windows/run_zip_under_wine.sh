#!/usr/bin/env bash
# Builds the Windows zip with the windows preset and checks what a Windows user gets from it:
#   1. the zip holds tvstatic.exe, tvstatic.scr, README.txt and LICENSE.txt, nothing else;
#      both programs are stripped; both texts have CR LF line ends; the readme has the keys,
#      the screen saver's install and the photosensitivity warning; the licence is LICENSE;
#   2. both programs carry their resources: the icon at 16 to 256 pixels, the version
#      information, the manifest, and string 1, the screen saver's name;
#   3. both programs from the zip start under Wine on a 320x240x16 screen and end with 0 on
#      Escape; the .exe shows the band label over grey static; the .scr's picture drifts, its
#      outer edge cut by the screen's and black where it uncovers the screen.
#
#   run_zip_under_wine.sh SOURCE_DIR WORK_DIR SCREEN_CHECK WINESERVER
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine_run.sh"

read_arguments SOURCE_DIR WORK_DIR SCREEN_CHECK WINESERVER -- "$@"

begin_wine_run windows-zip "$WORK_DIR" windows-zip

log() { echo "windows-zip: $*"; }

mkdir -p "$WORK_DIR"
log "building the zip"
(cd "$SOURCE_DIR" && cmake --preset windows -B "$WORK_DIR/build" >"$WORK_DIR/configure.log" 2>&1) ||
    fail "configure failed: $(tail -n 20 "$WORK_DIR/configure.log")"
cmake --build "$WORK_DIR/build" --target windows_zip >"$WORK_DIR/build.log" 2>&1 ||
    fail "build failed: $(grep -m 10 -E 'error|undefined' "$WORK_DIR/build.log")"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WORK_DIR/build/CMakeCache.txt")
ZIP=$WORK_DIR/build/tvstatic-$VERSION-win64.zip
[ -f "$ZIP" ] || fail "no $ZIP"
log "$(basename "$ZIP"): $(stat -c %s "$ZIP") bytes"

# 1: the zip's files.
UNPACKED=$WORK_DIR/unpacked
rm -rf "$UNPACKED"
mkdir -p "$UNPACKED"
files=$(unzip -Z1 "$ZIP" | sort | tr '\n' ' ')
[ "$files" = "LICENSE.txt README.txt tvstatic.exe tvstatic.scr " ] || fail "the zip holds: $files"
unzip -q "$ZIP" -d "$UNPACKED" || fail "unzip failed"

for program in tvstatic.exe tvstatic.scr; do
    file=$UNPACKED/$program
    headers=$(x86_64-w64-mingw32-objdump -h -p "$file") || fail "$program is not a PE file"
    grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" ||
        fail "$program is not a Windows GUI program"
    grep -q '\.debug_' <<<"$headers" && fail "$program is not stripped"
    log "$program: $(stat -c %s "$file") bytes"
done

# Every line of the texts ends with CR LF, the last one too.
for text in README.txt LICENSE.txt; do
    lines=$(wc -l <"$UNPACKED/$text")
    crlf=$(grep -c $'\r$' "$UNPACKED/$text")
    last=$(tail -c 2 "$UNPACKED/$text" | od -An -tx1)
    if [ "$lines" -eq 0 ] || [ "$crlf" -ne "$lines" ] || [ "$last" != " 0d 0a" ]; then
        fail "$text: $crlf of $lines lines end with CR LF, the last bytes are$last"
    fi
done
tr -d '\r' <"$UNPACKED/LICENSE.txt" | cmp -s - "$SOURCE_DIR/LICENSE" ||
    fail "LICENSE.txt is not LICENSE"
readme=$(tr -d '\r' <"$UNPACKED/README.txt")
for words in "PHOTOSENSITIVITY WARNING" "right-click tvstatic.scr and choose Install" \
    "scaled by whole numbers and centred" "F1 " "F2 " "F3 " "F4 " "F5 " "Esc " \
    "Version $VERSION."; do
    grep -qF "$words" <<<"$readme" || fail "README.txt lacks \"$words\""
done

# 2: the resources, read back from the files in the zip.
# The value that follows `key` in a version resource (keys and values are UTF-16 strings).
version_value() {
    awk -v key="$2" 'found { print; exit } $0 == key { found = 1 }' <"$1.version"
}

for program in tvstatic.exe tvstatic.scr; do
    file=$UNPACKED/$program
    wrestool -x -t14 "$file" >"$WORK_DIR/$program.ico" || fail "$program has no icon"
    sizes=$(icotool -l "$WORK_DIR/$program.ico" |
        sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | sort -n | tr '\n' ' ')
    [ "$sizes" = "16 32 48 64 128 256 " ] || fail "$program's icon sizes: $sizes"

    wrestool -x --raw -t16 "$file" | strings -el -n 2 >"$WORK_DIR/$program.version" ||
        fail "$program has no version information"
    while IFS='|' read -r key want; do
        got=$(version_value "$WORK_DIR/$program" "$key")
        # shellcheck disable=SC2053 # the wanted values are patterns
        [[ $got == $want ]] || fail "$program: $key is '$got', not '$want'"
    done <<EOF
ProductName|tvstatic
ProductVersion|$VERSION
FileVersion|$VERSION
OriginalFilename|$program
LegalCopyright|*MIT*
FileDescription|TV Static*
CompanyName|The tvstatic developers
EOF

    wrestool -x --raw -t24 -n1 "$file" >"$WORK_DIR/$program.manifest" ||
        fail "$program has no manifest"
    xmllint --noout "$WORK_DIR/$program.manifest" || fail "$program's manifest is not well-formed"
    for words in 'level="asInvoker"' '>PerMonitorV2' '>true/pm<' \
        'supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"' \
        'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' "version=\"$VERSION.0\""; do
        grep -qF "$words" "$WORK_DIR/$program.manifest" || fail "$program's manifest lacks $words"
    done

    # String 1 is the second of the first block of 16, each a length word then UTF-16 units.
    name=$(wrestool -x --raw -t6 -n1 "$file" | python3 -c '
import sys
block = sys.stdin.buffer.read()
first = int.from_bytes(block[0:2], "little")
at = 2 + 2 * first
length = int.from_bytes(block[at:at + 2], "little")
print(block[at + 2:at + 2 + 2 * length].decode("utf-16-le"))')
    [ "$name" = "TV Static" ] || fail "$program: string 1 is '$name'"
done

# 3: the programs from the zip under Wine, on a screen that is the program's mode.
log "booting a fresh Wine prefix"
boot_wine_prefix "$WORK_DIR/wineboot.log"

start_xvfb 320x240x16
# tvstatic.scr is run as Windows runs a screen saver full screen, with /s.
for run in "tvstatic.exe" "tvstatic.scr /s"; do
    read -r program arguments <<<"$run"
    log "$run"
    # shellcheck disable=SC2086 # no arguments or one
    (cd "$UNPACKED" && exec wine "$program" $arguments) >"$WORK_DIR/$program.out" \
        2>"$WORK_DIR/$program.err" &
    PROGRAM_PID=$!
    wait_for_window "DirectX ju!" >/dev/null ||
        fail "$program showed no window: $(cat "$WORK_DIR/$program.err")"
    sleep 0.5
    if [ "$program" = tvstatic.exe ]; then
        check_screen label
    else
        watch_drift 7
    fi
    xdotool key Escape
    wait_for_program_exit 15
    [ "$EXIT_CODE" -eq 0 ] || fail "$program: Escape gave exit code $EXIT_CODE"
done

log "all passed"
