#!/usr/bin/env bash
# Checks what tvstatic ships besides its programs: manual pages, desktop entries, screen saver
# settings, the AppStream entry, the installed tree and the Debian package.
#
#   check_dist.sh CASE SOURCE_DIR BUILD_DIR
#
# CASE: man-tvstatic.6, man-tvstatic-record.1, desktop-entry, screensaver-xml, appstream,
# install, package-build (makes BUILD_DIR/package/*.deb for the package cases),
# package-contents, package-architecture, package-lintian, package-run.
#
# TVSTATIC_EMULATOR, when set, is the command the packaged programs run under (a cross build's
# emulator, as words).
set -euo pipefail

CASE=$1
SOURCE_DIR=$2
BUILD_DIR=$3
PACKAGE_DIR=$BUILD_DIR/package
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tvstatic-dist.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "dist $CASE: FAIL: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null || fail "$1 is not installed (scripts/deps.sh installs it)"
}

ICON_SIZES=(16 32 48 64 128 256)

# Each icon under ROOT/share/icons/hicolor is an RGB PNG as large as its folder says.
check_icons() {
    need file
    local size icon
    for size in "${ICON_SIZES[@]}"; do
        icon=$1/share/icons/hicolor/${size}x${size}/apps/tvstatic.png
        file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGB" ||
            fail "$icon is not a ${size}x${size} RGB PNG: $(file -b "$icon")"
    done
}

# An executable built with the hardening flags: position independent, with its relocations
# all made at start-up and then read only, and a stack protector.
check_hardened() {
    need readelf
    local program=$1 header segments dynamic symbols
    # Read whole before grep looks: grep -q leaves early, and readelf's broken pipe would fail
    # the pipeline.
    header=$(readelf -hW "$program")
    segments=$(readelf -lW "$program")
    dynamic=$(readelf -dW "$program")
    symbols=$(readelf --dyn-syms -W "$program")
    grep -qE '^ +Type: +DYN ' <<<"$header" || fail "$program is not PIE"
    grep -q 'GNU_RELRO' <<<"$segments" || fail "$program has no GNU_RELRO segment"
    grep -qE '\(FLAGS\) +BIND_NOW' <<<"$dynamic" || fail "$program is not BIND_NOW"
    grep -qE '\(FLAGS_1\) +Flags: .*NOW.*PIE' <<<"$dynamic" ||
        fail "$program lacks the NOW and PIE flags"
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
}

# The Debian architecture of an ELF executable, from its machine.
elf_architecture() {
    need readelf
    local header
    header=$(readelf -hW "$1")
    case $(sed -n 's/^ *Machine: *//p' <<<"$header") in
    AArch64) echo arm64 ;;
    'Advanced Micro Devices X86-64') echo amd64 ;;
    'Intel 80386') echo i386 ;;
    *) fail "$1: a machine this check does not know: $header" ;;
    esac
}

# The one .deb that package-build made.
the_deb() {
    local debs=("$PACKAGE_DIR"/tvstatic_*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "no single .deb in $PACKAGE_DIR"
    echo "${debs[0]}"
}

# Renders a manual page at 80 columns; any warning of man or groff fails the check.
check_man_page() {
    need man
    local page=$1 warnings
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$WORK/page.txt") ||
        fail "man failed on $page: $warnings"
    [[ -z $warnings ]] || fail "warnings from $page: $warnings"
    [[ -s $WORK/page.txt ]] || fail "$page renders empty"
    echo "$WORK/page.txt"
}

# Section names of a rendered page, one per line.
sections() {
    grep -E '^[A-Z][A-Z ]+$' "$1"
}

METAINFO=$SOURCE_DIR/dist/tvstatic.metainfo.xml
APPSTREAM_ID=$(xmllint --xpath 'string(/component/id)' "$METAINFO" 2>/dev/null || true)

# The files an install of everything holds, relative to the prefix.
EXPECTED_FILES=(
    bin/tvstatic
    bin/tvstatic-record
    share/applications/tvstatic.desktop
    share/doc/tvstatic/changelog.gz
    share/doc/tvstatic/copyright
    share/icons/hicolor/16x16/apps/tvstatic.png
    share/icons/hicolor/32x32/apps/tvstatic.png
    share/icons/hicolor/48x48/apps/tvstatic.png
    share/icons/hicolor/64x64/apps/tvstatic.png
    share/icons/hicolor/128x128/apps/tvstatic.png
    share/icons/hicolor/256x256/apps/tvstatic.png
    share/man/man1/tvstatic-record.1.gz
    share/man/man6/tvstatic.6.gz
    share/applications/screensavers/tvstatic.desktop
    share/metainfo/$APPSTREAM_ID.metainfo.xml
    share/xscreensaver/config/tvstatic.xml
)
# The link that makes tvstatic a theme of the screen savers, relative to the prefix.
THEME_LINK=libexec/xscreensaver/tvstatic

case $CASE in
man-tvstatic.6)
    text=$(check_man_page "$SOURCE_DIR/dist/tvstatic.6")
    want=$'NAME\nSYNOPSIS\nDESCRIPTION\nKEYS\nENVIRONMENT\nEXIT STATUS\nWARNING\nSEE ALSO'
    [[ $(sections "$text") == "$want" ]] || fail "sections: $(sections "$text" | tr '\n' ,)"
    for key in F1 F2 F3 F4 F5 Esc DISPLAY SDL_VIDEODRIVER XSCREENSAVER_WINDOW; do
        grep -qE "^ {7}$key\b" "$text" || fail "no entry for $key"
    done
    grep -q 'flicker' "$text" || fail "no photosensitivity warning"
    ;;
man-tvstatic-record.1)
    text=$(check_man_page "$SOURCE_DIR/dist/tvstatic-record.1")
    # Every option the recorder's own help names has an entry in the page.
    # The option column of the help: lines that start with two spaces and a dash.
    options=$("$BUILD_DIR/tvstatic-record" --help | sed -n 's/^  \(-[^ ].*\)/\1/p' |
        sed 's/  .*//' | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
    [[ -n $options ]] || fail "tvstatic-record --help names no options"
    for option in $options; do
        grep -qE "^ {7}$option( |$)" "$text" || fail "no entry for $option"
    done
    for status in 0 2 64 74 128+n; do
        grep -qE "^ {7}${status/+/\\+}( |$)" "$text" || fail "no exit status $status"
    done
    grep -q 'ffmpeg' "$text" && grep -q '\.gif' "$text" && grep -q 'F1' "$text" ||
        fail "an example is missing"
    ;;
desktop-entry)
    need desktop-file-validate
    menu_entry=$SOURCE_DIR/dist/tvstatic.desktop
    theme_entry=$SOURCE_DIR/dist/screensavers/tvstatic.desktop
    for entry in "$menu_entry" "$theme_entry"; do
        desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
    done
    for line in Type=Application Name=tvstatic Exec=tvstatic Icon=tvstatic Terminal=false \
        StartupWMClass=tvstatic 'Categories=Game;Amusement;'; do
        grep -qxF "$line" "$menu_entry" || fail "no $line in the menu entry"
    done
    # The screen savers run a theme only from a folder they know, and list only themes whose
    # TryExec is there.
    for line in Type=Application 'Exec=/usr/libexec/xscreensaver/tvstatic --root' \
        TryExec=/usr/libexec/xscreensaver/tvstatic 'Categories=Screensaver;' \
        'OnlyShowIn=MATE;XFCE;' StartupNotify=false Terminal=false; do
        grep -qxF "$line" "$theme_entry" || fail "no $line in the theme entry"
    done
    ;;
screensaver-xml)
    need xmllint
    xmllint --noout "$SOURCE_DIR/dist/tvstatic.xml" || fail "not well-formed XML"
    [[ $(xmllint --xpath 'string(/screensaver/@name)' "$SOURCE_DIR/dist/tvstatic.xml") == \
        tvstatic ]] || fail "the screensaver is not named tvstatic"
    [[ $(xmllint --xpath 'string(/screensaver/command/@arg)' "$SOURCE_DIR/dist/tvstatic.xml") == \
        --root ]] || fail "no --root command"
    ;;
appstream)
    need appstreamcli
    need xmllint
    appstreamcli validate --no-net --explain "$METAINFO" || fail "appstreamcli validate"
    for path in metadata_license:CC0-1.0 project_license:MIT \
        'launchable[@type="desktop-id"]:tvstatic.desktop' content_rating/@type:oars-1.1; do
        [[ $(xmllint --xpath "string(/component/${path%:*})" "$METAINFO") == "${path##*:}" ]] ||
            fail "/component/${path%:*} is not ${path##*:}"
    done
    binaries=$(xmllint --xpath '/component/provides/binary/text()' "$METAINFO" | sort | xargs)
    [[ $binaries == 'tvstatic tvstatic-record' ]] || fail "provides the binaries '$binaries'"
    xmllint --xpath 'string(/component/description)' "$METAINFO" | tr -s ' \n' ' ' |
        grep -q 'Photosensitivity warning: the whole screen flickers' ||
        fail "the description carries no photosensitivity warning"
    # The newest release is the project's version, on the date of the changelog's first entry.
    version=$(sed -n 's/^project(tvstatic VERSION \([0-9.]*\) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
    date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$SOURCE_DIR/dist/changelog" | head -n 1)" +%F)
    release=$(xmllint --xpath 'concat(/component/releases/release[1]/@version, " ",
        /component/releases/release[1]/@date)' "$METAINFO")
    [[ $release == "$version $date" ]] || fail "the release is '$release', expected '$version $date'"
    # Installed, under its id, beside the desktop entry it names.
    cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" >"$WORK/install.log" ||
        fail "cmake --install: $(cat "$WORK/install.log")"
    [[ -f $WORK/prefix/share/metainfo/$APPSTREAM_ID.metainfo.xml ]] ||
        fail "not installed as share/metainfo/$APPSTREAM_ID.metainfo.xml"
    appstreamcli validate-tree --no-net --explain "$WORK/prefix" ||
        fail "appstreamcli validate-tree on the installed files"
    ;;
install)
    cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" >"$WORK/install.log" ||
        fail "cmake --install: $(cat "$WORK/install.log")"
    found=$(cd "$WORK/prefix" && find . -type f | sed 's|^\./||' | sort)
    want=$(printf '%s\n' "${EXPECTED_FILES[@]}" | sort)
    [[ $found == "$want" ]] || fail "installed files differ:"$'\n'"$(diff <(echo "$want") \
        <(echo "$found"))"
    [[ -x $WORK/prefix/bin/tvstatic && -x $WORK/prefix/bin/tvstatic-record ]] ||
        fail "programs not executable"
    links=$(cd "$WORK/prefix" && find . -type l | sed 's|^\./||')
    [[ $links == "$THEME_LINK" ]] || fail "installed links: '$links', expected $THEME_LINK"
    [[ $(readlink "$WORK/prefix/$THEME_LINK") == ../../bin/tvstatic ]] ||
        fail "$THEME_LINK points to $(readlink "$WORK/prefix/$THEME_LINK")"
    grep -qxF "$WORK/prefix/$THEME_LINK" "$BUILD_DIR/install_manifest.txt" ||
        fail "the manifest does not list $THEME_LINK, so its removal would leave it"
    check_icons "$WORK/prefix"
    for page in man1/tvstatic-record.1.gz man6/tvstatic.6.gz; do
        check_man_page "$WORK/prefix/share/man/$page" >/dev/null
    done
    ;;
package-build)
    need cpack
    need dpkg-shlibdeps
    rm -rf "$PACKAGE_DIR"
    cpack -G DEB -B "$PACKAGE_DIR" --config "$BUILD_DIR/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
        fail "cpack: $(cat "$WORK/cpack.log")"
    the_deb >/dev/null
    ;;
package-contents)
    deb=$(the_deb)
    info=$(dpkg-deb -I "$deb")
    for field in 'Package: tvstatic' 'Section: games' 'Priority: optional' 'Architecture: '; do
        grep -q "^ $field" <<<"$info" || fail "no '$field' in the control file"
    done
    grep -qE '^ Maintainer: .+ <.+@.+>$' <<<"$info" || fail "no maintainer"
    depends=$(grep '^ Depends: ' <<<"$info") || fail "no Depends"
    for library in libsdl2-2.0-0 libpng16-16 libgif7 libc6; do
        grep -q "\b$library\b" <<<"$depends" || fail "$library missing from $depends"
    done
    grep -q '^ Description: .\+' <<<"$info" || fail "no description"
    contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {$2 = $3 = $4 = $5 = ""; print}' |
        tr -s ' ')
    for entry in \
        '-rwxr-xr-x ./usr/games/tvstatic' \
        '-rwxr-xr-x ./usr/bin/tvstatic-record' \
        '-rw-r--r-- ./usr/share/man/man6/tvstatic.6.gz' \
        '-rw-r--r-- ./usr/share/man/man1/tvstatic-record.1.gz' \
        '-rw-r--r-- ./usr/share/applications/tvstatic.desktop' \
        '-rw-r--r-- ./usr/share/applications/screensavers/tvstatic.desktop' \
        "-rw-r--r-- ./usr/share/metainfo/$APPSTREAM_ID.metainfo.xml" \
        '-rw-r--r-- ./usr/share/xscreensaver/config/tvstatic.xml' \
        'lrwxrwxrwx ./usr/libexec/xscreensaver/tvstatic -> ../../games/tvstatic' \
        '-rw-r--r-- ./usr/share/doc/tvstatic/copyright' \
        '-rw-r--r-- ./usr/share/doc/tvstatic/changelog.gz'; do
        grep -qxF -- "$entry" <<<"$contents" || fail "not in the package: $entry"
    done
    for size in "${ICON_SIZES[@]}"; do
        entry="-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/tvstatic.png"
        grep -qxF -- "$entry" <<<"$contents" || fail "not in the package: $entry"
    done
    [[ $(wc -l <<<"$contents") -eq $((11 + ${#ICON_SIZES[@]})) ]] ||
        fail "unexpected files in the package: $contents"
    dpkg -x "$deb" "$WORK/root"
    [[ -x $WORK/root/usr/libexec/xscreensaver/tvstatic ]] || fail "the theme's link leads nowhere"
    check_icons "$WORK/root/usr"
    check_hardened "$WORK/root/usr/games/tvstatic"
    check_hardened "$WORK/root/usr/bin/tvstatic-record"
    # glibc's checked variants of the calls it can check: fortification reached the build.
    symbols=$(readelf --dyn-syms -W "$WORK/root/usr/bin/tvstatic-record")
    grep -qE ' __[a-z]+_chk\b' <<<"$symbols" || fail "tvstatic-record calls no fortified function"
    # The licence: Debian's machine-readable copyright file with the SPDX name, whose text is
    # the LICENSE file's.
    copyright=$WORK/root/usr/share/doc/tvstatic/copyright
    head -1 "$copyright" |
        grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
    grep -qxF 'License: MIT' "$copyright" || fail "the copyright file names no MIT licence"
    grep -qxF 'Copyright: 2026 The tvstatic developers' "$copyright" ||
        fail "the copyright file names no holder"
    # The text after the last License line (the licence paragraph), unfolded, against LICENSE
    # from its permission notice on.
    diff <(awk '/^License: MIT$/ { text = ""; next } { text = text $0 "\n" }
            END { printf "%s", text }' "$copyright" | sed 's/^ //; s/^\.$//') \
        <(sed -n '/^Permission is hereby granted/,$p' "$SOURCE_DIR/LICENSE") >"$WORK/licence.diff" ||
        fail "the copyright file's licence text differs from LICENSE: $(cat "$WORK/licence.diff")"
    ! dpkg-deb -c "$deb" | awk '{print $6}' | grep -qv '^\./usr/' || fail "files outside /usr"
    ;;
package-architecture)
    # The control file names the architecture the programs are built for, not the host's (a
    # cross build's package installs only where its programs run).
    deb=$(the_deb)
    architecture=$(dpkg-deb -f "$deb" Architecture)
    dpkg -x "$deb" "$WORK/root"
    for program in usr/games/tvstatic usr/bin/tvstatic-record; do
        built=$(elf_architecture "$WORK/root/$program")
        [[ $architecture == "$built" ]] ||
            fail "Architecture: $architecture, but $program is built for $built"
    done
    ;;
package-lintian)
    need lintian
    deb=$(the_deb)
    # Warnings and notes are listed for a person to read; errors fail, and so does any note on
    # the hardening flags (no fortified calls, no BIND_NOW, no PIE, no RELRO, no stack
    # protector), which lintian gives only as information.
    lintian --display-info --tag-display-limit 0 "$deb" >"$WORK/lintian.txt" 2>&1 || true
    grep -v 'running with root privileges' "$WORK/lintian.txt" || true
    if grep -q '^E: ' "$WORK/lintian.txt"; then
        fail "lintian reports errors"
    fi
    if grep -q '^[EWI]: [^ ]*: hardening-' "$WORK/lintian.txt"; then
        fail "lintian finds hardening flags missing"
    fi
    ;;
package-run)
    deb=$(the_deb)
    dpkg -x "$deb" "$WORK/root"
    read -ra emulator <<<"${TVSTATIC_EMULATOR:-}"
    version=$("${emulator[@]}" "$WORK/root/usr/bin/tvstatic-record" --version) ||
        fail "--version failed"
    [[ $version == "tvstatic-record $(dpkg-deb -f "$deb" Version)" ]] ||
        fail "version '$version'"
    "${emulator[@]}" "$WORK/root/usr/bin/tvstatic-record" --seed 1 --frames 3 --key 0:F1 \
        -o "$WORK/help.png" || fail "a short render failed"
    file -b "$WORK/help.png" | grep -q '^PNG image data, 320 x 240' || fail "not a 320x240 PNG"
    # The game itself starts from the package too: without a display it says so and ends.
    rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "${emulator[@]}" \
        "$WORK/root/usr/games/tvstatic" 2>"$WORK/stderr" || rc=$?
    [[ $rc -eq 1 ]] && grep -q '^tvstatic: cannot open a display' "$WORK/stderr" ||
        fail "the packaged tvstatic: exit $rc, $(cat "$WORK/stderr")"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "dist $CASE: ok"
