#!/usr/bin/env bash
# Holds the tree to its written-down style: every C++ file as clang-format 14 writes it with the
# repository's .clang-format, and not one clang-tidy finding under the .clang-tidy files.
#
#   lint.sh format SOURCE_DIR
#   lint.sh tidy SOURCE_DIR BUILD_DIR [JOBS]
#
# format checks the C++ files git knows of (tracked, or new and not ignored), or every one
# under src, tests, tools and bench outside a checkout. tidy checks every file of ours that
# BUILD_DIR/compile_commands.json compiles, and the fuzz project's own ones from
# BUILD_DIR/fuzz/compile_commands.json once it is built, JOBS files at a time (default 8).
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

# The source files of ours that a compilation database compiles, less those in SKIP (a file of
# paths), one per line.
compiled_files() {
    python3 - "$1" "$SOURCE_DIR" "$2" <<'PY'
import json, os, sys
database, source, skip = sys.argv[1:4]
done = set(open(skip).read().split())
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(source + os.sep) and path not in done:
        done.add(path)
        print(path)
PY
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
    for database in "$BUILD_DIR" "$BUILD_DIR/fuzz"; do
        [[ -f $database/compile_commands.json ]] || continue
        compiled_files "$database/compile_commands.json" "$work/seen" >"$work/files"
        cat "$work/files" >>"$work/seen"
        # Each file's findings go to a file of their own, so that parallel runs do not mix
        # their lines; a run that fails without a finding (a crash) says so there too.
        xargs -r -P "$JOBS" -I '{}' sh -c 'out=$3/$(echo "$2" | md5sum | cut -c1-16).out
            "$0" -p "$1" --quiet "$2" >"$out" 2>&1 || echo "clang-tidy failed on $2" >>"$out"' \
            "$tidy" "$database" '{}' "$work" <"$work/files"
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
