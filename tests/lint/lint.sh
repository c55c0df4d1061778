#!/usr/bin/env bash
# Holds the tree to its written-down style: every C++ file as clang-format 14 writes it with the
# repository's .clang-format, and not one clang-tidy finding under the .clang-tidy files.
#
#   lint.sh format SOURCE_DIR
#   lint.sh tidy SOURCE_DIR BUILD_DIR [JOBS]
#
# format checks the C++ files git knows of (tracked, or new and not ignored), or every one
# under src, tests, tools and bench outside a checkout. tidy checks every file of ours that
# BUILD_DIR/compile_commands.json compiles, the fuzz project's own ones from
# BUILD_DIR/fuzz/compile_commands.json once it is built, and those that only the Windows and
# web builds compile (src/platform/windows, src/platform/web, the *_simd128.cpp files, the wasm
# unit tests) from the windows, web and web-suites presets, configured for the purpose under
# BUILD_DIR/lint-<preset>; JOBS files at a time (default 8).
set -euo pipefail

MODE=$1
SOURCE_DIR=$(cd "$2" && pwd)

fail() {
    echo "lint $MODE: FAIL: $*" >&2
    exit 1
}

# The first of the named programs that is installed.
tool() {
    local name
    for name in "$@"; do
        if command -v "$name" >/dev/null; then
            echo "$name"
            return
        fi
    done
    fail "$1 is not installed (scripts/deps.sh installs it)"
}

cpp_files() {
    if git -C "$SOURCE_DIR" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$SOURCE_DIR" ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
            while read -r file; do
                [[ -f $SOURCE_DIR/$file ]] && echo "$SOURCE_DIR/$file"
            done
    else
        find "$SOURCE_DIR"/{src,tests,tools,bench} -name '*.cpp' -o -name '*.h'
    fi
}

# The C++ source files of ours that a compilation database compiles, less those in SKIP (a file
# of paths) and those a build made (under BUILD_DIR, like the Windows build's resource script),
# one per line.
compiled_files() {
    python3 - "$1" "$SOURCE_DIR" "$2" "$BUILD_DIR" <<'PY'
import json, os, sys
database, source, skip, build = sys.argv[1:5]
done = set(open(skip).read().split())
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if (path.startswith(source + os.sep) and not path.startswith(build + os.sep)
            and path.endswith(".cpp") and path not in done):
        done.add(path)
        print(path)
PY
}

# What clang-tidy must be told to read a cross build's files as its compiler does, one argument
# a line, for the compilation database of PRESET; nothing, and exit 1, where that compiler is
# not installed.
#  - windows: mingw-w64's g++ is no clang, so clang is given the target and the C++ and Windows
#    headers g++ reads (clang's own intrinsics stand in for g++'s). The program and the screen
#    saver compile windows_entry.cpp each with its own TVSTATIC_SCREEN_SAVER, and in the
#    program's build clang finds the screen saver's start unused, a warning g++ does not have.
#  - web, web-suites: emscripten's em++ runs this same clang with the flags it prints. It
#    compiles without thread-safe statics (a wasm build has no threads), which wakes
#    bugprone-dynamic-static-initializers, and that check then takes every extern declaration
#    of a global in a header for a dynamic initialisation.
cross_arguments() {
    case $1 in
    windows)
        command -v x86_64-w64-mingw32-g++ >/dev/null || return 1
        echo "--target=x86_64-w64-mingw32"
        x86_64-w64-mingw32-g++ -x c++ -E -v /dev/null 2>&1 >/dev/null |
            sed -n '/^#include <...> search starts here:/,/^End of search list./p' |
            grep -E '/include/c\+\+|/x86_64-w64-mingw32/include$' | while read -r dir; do
            echo "-isystem$(realpath -m "$dir")"
        done
        echo "-Wno-unneeded-internal-declaration"
        ;;
    web | web-suites)
        command -v em++ >/dev/null || return 1
        em++ --cflags | tr ' ' '\n' | grep -v '^$'
        ;;
    esac
}

case $MODE in
format)
    formatter=$(tool clang-format-14 clang-format)
    cd "$SOURCE_DIR"
    count=0
    while read -r file; do
        files+=("$file")
        count=$((count + 1))
    done < <(cpp_files)
    ((count > 0)) || fail "no C++ files found under $SOURCE_DIR"
    "$formatter" --dry-run --Werror "${files[@]}" || fail "files differ from clang-format's layout" \
        "(clang-format-14 -i FILE rewrites them)"
    echo "lint format: $count files as clang-format writes them"
    ;;
tidy)
    BUILD_DIR=$(cd "$3" && pwd)
    JOBS=${4:-8}
    tidy=$(tool clang-tidy-14 clang-tidy)
    [[ -f $BUILD_DIR/compile_commands.json ]] || fail "no compile_commands.json in $BUILD_DIR"
    work=$(mktemp -d "${TMPDIR:-/tmp}/tvstatic-lint.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    : >"$work/seen"
    started=$(date +%s%N)
    # The cross builds' databases, configured only: no file of theirs is generated before it
    # is compiled. The Windows build with its tests has the check programs its Wine runs use;
    # the web build's page goes into the lint folder, not into build/web.
    databases=("$BUILD_DIR" "$BUILD_DIR/fuzz")
    for preset in windows web web-suites; do
        if ! cross_arguments "$preset" >"$work/$preset.arguments"; then
            echo "lint tidy: the $preset preset's files not read: its compiler is not installed"
            continue
        fi
        case $preset in
        windows) options=(-DTVSTATIC_BUILD_TESTS=ON) ;;
        web) options=(-DTVSTATIC_WEB_SITE_DIR="$BUILD_DIR/lint-$preset/site") ;;
        *) options=() ;;
        esac
        cmake --preset "$preset" -S "$SOURCE_DIR" -B "$BUILD_DIR/lint-$preset" "${options[@]}" \
            >"$work/$preset.configure" 2>&1 ||
            fail "cannot configure the $preset preset: $(tail -5 "$work/$preset.configure")"
        databases+=("$BUILD_DIR/lint-$preset")
    done
    for database in "${databases[@]}"; do
        [[ -f $database/compile_commands.json ]] || continue
        compiled_files "$database/compile_commands.json" "$work/seen" >"$work/files"
        cat "$work/files" >>"$work/seen"
        preset=${database##*/lint-}
        extra=()
        if [[ $database == */lint-* ]]; then
            while read -r argument; do
                extra+=("--extra-arg=$argument")
            done <"$work/$preset.arguments"
            if [[ $preset == web* ]]; then
                extra+=("--checks=-bugprone-dynamic-static-initializers")
            fi
        fi
        # Each file's findings go to a file of their own, so that parallel runs do not mix
        # their lines; a run that fails without a finding (a crash) says so there too.
        xargs -r -P "$JOBS" -I '{}' sh -c 'file=$1; shift
            out=$0/$(echo "$file" | md5sum | cut -c1-16).out
            "$@" --quiet "$file" >"$out" 2>&1 || echo "clang-tidy failed on $file" >>"$out"' \
            "$work" '{}' "$tidy" -p "$database" "${extra[@]}" <"$work/files"
    done
    ended=$(date +%s%N)
    count=$(wc -l <"$work/seen")
    ((count > 0)) || fail "the compilation database names none of our files"
    cat "$work"/*.out 2>/dev/null | grep -v -E '^[0-9]+ (warning|error)s? generated\.$' \
        >"$work/findings" || true
    if [[ -s $work/findings ]]; then
        cat "$work/findings" >&2
        fail "$(grep -c -E ': (warning|error): ' "$work/findings") findings in $count files"
    fi
    echo "lint tidy: $count files, no findings, $(((ended - started) / 1000000)) ms with $JOBS jobs"
    ;;
*)
    fail "unknown mode (format or tidy)"
    ;;
esac
