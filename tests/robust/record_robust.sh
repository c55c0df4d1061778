#!/usr/bin/env bash
# Checks that tvstatic-record leaves nothing half-written behind when its output cannot be
# written or when it is stopped by a signal.
#
#   record_robust.sh CASE RECORDER WORKDIR
#
# CASE is one of:
#   read-only   outputs on a read-only file system: exit 74, one "tvstatic-record: " line on
#               stderr, nothing created
#   disk-full   outputs on a file system that fills up during the run: exit 74, the temporary
#               file removed, no output file; numbered PNGs already finished stay, each whole
#   size-limit  the same under a file size limit (ulimit -f), which must not kill the recorder
#   signals     SIGTERM and SIGINT during long runs to every kind of output: exit 128 + signal,
#               no temporary or partial file left
# The first two mount a small tmpfs in a private mount namespace; where that is not allowed
# they exit 77 (skipped).
set -euo pipefail

CASE=$1
RECORDER=$2
WORKDIR=$3
SKIPPED=77
# Job control: a background job keeps SIGINT at its default instead of having it ignored.
set -m

fail() {
    echo "record robust $CASE: FAIL: $*" >&2
    exit 1
}

# Runs the rest of the case in a private mount namespace with a fresh tmpfs of $1 at $WORKDIR/fs.
in_private_mount() {
    local size=$1
    shift
    if [[ ${ROBUST_IN_NAMESPACE:-} != 1 ]]; then
        mkdir -p "$WORKDIR/fs"
        if ! unshare -m --propagation private true 2>/dev/null; then
            echo "record robust $CASE: skipped, no private mount namespace here" >&2
            exit $SKIPPED
        fi
        ROBUST_IN_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$CASE" \
            "$RECORDER" "$WORKDIR"
    fi
    mount -t tmpfs -o "size=$size" tmpfs "$WORKDIR/fs" 2>/dev/null || {
        echo "record robust $CASE: skipped, cannot mount a tmpfs" >&2
        exit $SKIPPED
    }
}

# Runs the recorder with the given arguments; sets RC and ERR.
record() {
    RC=0
    "$RECORDER" "$@" >"$WORKDIR/$CASE.stdout" 2>"$WORKDIR/$CASE.stderr" </dev/null || RC=$?
    ERR=$(cat "$WORKDIR/$CASE.stderr")
}

expect_cannot_write() {
    local what=$1
    [[ $RC -eq 74 ]] || fail "$what: exit code $RC, expected 74 ($ERR)"
    [[ $(head -n 1 <<<"$ERR") == "tvstatic-record: "* ]] || fail "$what: stderr: $ERR"
    [[ $(wc -l <<<"$ERR") -eq 1 ]] || fail "$what: more than one line on stderr: $ERR"
}

# Lists what is in a folder, hidden files included.
contents() {
    find "$1" -mindepth 1 -printf '%f\n' | sort
}

# Every file in the folder is a PNG that reads whole; nothing else is there.
only_whole_pngs() {
    local folder=$1 name
    while read -r name; do
        [[ -z $name ]] && continue
        [[ $name == *.png && $name != .* ]] || fail "left behind: $name"
        identify -regard-warnings "$folder/$name" >/dev/null 2>&1 || fail "$name is not whole"
    done < <(contents "$folder")
}

case $CASE in
read-only)
    in_private_mount 1m
    mount -o remount,ro "$WORKDIR/fs"
    for args in "-o $WORKDIR/fs/out.gif" "-o $WORKDIR/fs/out.y4m" "-o $WORKDIR/fs/out.png" \
        "-o $WORKDIR/fs/f%03d.png" "--raw $WORKDIR/fs/out.raw"; do
        # shellcheck disable=SC2086 # the words are meant to split
        record --seed 3 --frames 5 $args
        expect_cannot_write "$args"
        [[ -z $(contents "$WORKDIR/fs") ]] || fail "$args: left $(contents "$WORKDIR/fs")"
    done
    ;;
disk-full)
    # 64 KiB: one PNG of the static takes about 100 KiB, a frame of raw words 150 KiB.
    in_private_mount 64k
    for args in "-o $WORKDIR/fs/out.y4m" "--raw $WORKDIR/fs/out.raw" "-o $WORKDIR/fs/out.gif" \
        "-o $WORKDIR/fs/out.png" "-o $WORKDIR/fs/out.gif --raw $WORKDIR/fs/out.raw"; do
        # shellcheck disable=SC2086
        record --seed 4 --frames 200 --key 1:F3 $args
        expect_cannot_write "$args"
        [[ -z $(contents "$WORKDIR/fs") ]] || fail "$args: left $(contents "$WORKDIR/fs")"
    done
    # Room for two numbered PNGs; the third fails.
    mount -o remount,size=256k "$WORKDIR/fs"
    record --seed 4 --frames 200 -o "$WORKDIR/fs/f%03d.png"
    expect_cannot_write "numbered PNGs"
    only_whole_pngs "$WORKDIR/fs"
    [[ -n $(contents "$WORKDIR/fs") ]] || fail "no PNG was finished before the disk filled"
    ;;
size-limit)
    dir="$WORKDIR/size-limit"
    rm -rf "$dir"
    mkdir -p "$dir"
    for args in "-o $dir/out.y4m" "--raw $dir/out.raw" "-o $dir/out.gif" "-o $dir/out.png"; do
        # 64 KiB, in a subshell so that the limit stays with this one run
        # shellcheck disable=SC2086
        (ulimit -f 64 && record --seed 4 --frames 200 $args && echo "$RC" >"$dir.rc") ||
            fail "$args: the recorder was killed"
        RC=$(cat "$dir.rc")
        ERR=$(cat "$WORKDIR/$CASE.stderr")
        expect_cannot_write "$args"
        [[ -z $(contents "$dir") ]] || fail "$args: left $(contents "$dir")"
    done
    ;;
signals)
    dir="$WORKDIR/signals"
    rm -rf "$dir"
    mkdir -p "$dir"
    for signal in TERM INT; do
        for output in out.y4m out.gif out.png 'f%05d.png' raw; do
            if [[ $output == raw ]]; then
                args=(--raw "$dir/out.raw")
            else
                args=(-o "$dir/$output")
            fi
            "$RECORDER" --seed 5 --frames 4294967295 "${args[@]}" >"$dir.stdout" \
                2>"$dir.stderr" </dev/null &
            pid=$!
            # Wait until frames are being written (a temporary file, or the first PNGs).
            tries=0
            until [[ -n $(contents "$dir") ]] && sleep 0.3; do
                kill -0 "$pid" 2>/dev/null || fail "$output: the recorder ended early"
                ((++tries > 200)) && fail "$output: nothing written after 10 s"
                sleep 0.05
            done
            kill "-$signal" "$pid"
            rc=0
            wait "$pid" || rc=$?
            want=$((128 + $(kill -l "$signal")))
            [[ $rc -eq $want ]] || fail "$output, SIG$signal: exit code $rc, expected $want"
            if [[ $output == f%05d.png ]]; then
                only_whole_pngs "$dir"
            else
                [[ -z $(contents "$dir") ]] ||
                    fail "$output, SIG$signal: left $(contents "$dir")"
            fi
            rm -rf "${dir:?}"/* "$dir"/.[!.]* 2>/dev/null || true
        done
    done
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "record robust $CASE: ok"
