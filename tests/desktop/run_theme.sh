#!/usr/bin/env bash
# Runs the installed tvstatic as a screen saver theme, as a user who installed the package
# would have it: the build is installed into a staging folder, and the screen saver finds it
# through the theme entry and the link there, on a private Xvfb, as an unprivileged user with a
# session bus of its own.
#
#   run_theme.sh CASE BUILD_DIR FRAME_CHECK OUTDIR
#
# CASE is one of:
#   mate          mate-screensaver, the theme chosen in "single" mode from the installed
#                 desktop entry: blank at 800x600 (2x), the screen grown to 1024x768 while
#                 blanked, blank again (3x), unblank; the daemon's log holds nothing but its
#                 own debug lines
#   xscreensaver  xscreensaver with the bare name `tvstatic --root` in its list and neither
#                 /usr/games nor the staging folder on its path: it finds the installed
#                 program through the link
#   package       as mate, with the Debian package (BUILD_DIR/package/*.deb) in place of the
#                 staged install and of the link: its files laid over /usr, and nothing else
#                 done
#
# Both screen savers run themes only from /usr/libexec/xscreensaver. The script runs itself in
# a private mount namespace, as root there (in a user namespace of the caller's own when not
# root), lays the link over that folder, and goes on as the caller; so the machine is left as
# it was, whatever is installed on it. Without such a namespace it skips (exit 77).
# Screenshots (xwd and PNG) and the daemon's log are left in OUTDIR.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

read_arguments CASE BUILD_DIR FRAME_CHECK OUTDIR -- "$@"
THEME_DIR=/usr/libexec/xscreensaver
THEME=$THEME_DIR/tvstatic
NAME=theme-$CASE
LOG=$OUTDIR/$NAME.log
TEST_RUN_NAME="theme $CASE"
DAEMON_LOG=$LOG

case ${TVSTATIC_THEME_STEP:-caller} in
caller)
    namespace=(unshare --mount --propagation private)
    [[ $(id -u) -eq 0 ]] || namespace=(unshare --user --map-root-user --mount --propagation private)
    if ! "${namespace[@]}" true 2>/dev/null; then
        echo "theme $CASE: SKIP: no private mount namespace for the link in $THEME_DIR" >&2
        exit 77
    fi
    TVSTATIC_THEME_STEP=namespace TVSTATIC_THEME_CALLER="$(id -u) $(id -g)" \
        exec "${namespace[@]}" bash "$0" "$@"
    ;;
namespace)
    [[ -d $THEME_DIR ]] || fail "no $THEME_DIR to lay the link over (xscreensaver-data makes it)"
    work=$(mktemp -d)
    chmod 755 "$work"
    if [[ $CASE == package ]]; then
        # The package's files over /usr, read-only, as if it were installed.
        debs=("$BUILD_DIR"/package/tvstatic_*.deb)
        [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "no single .deb in $BUILD_DIR/package"
        dpkg -x "${debs[0]}" "$work/root"
        mount -t overlay tvstatic-package -o "lowerdir=$work/root/usr:/usr" /usr ||
            fail "cannot lay the package over /usr"
    else
        # A read-only overlay of the folder (the daemons' own helpers live there) under a
        # folder with a tvstatic that leads to the installed link, as the `ln -s` of an install
        # under another prefix does. Read-only, so nothing can change the folder beneath.
        mkdir "$work/links"
        ln -s "$work/root$THEME" "$work/links/tvstatic"
        mount -t overlay tvstatic-theme -o "lowerdir=$work/links:$THEME_DIR" "$THEME_DIR" ||
            fail "cannot lay the link over $THEME_DIR"
    fi
    read -r uid gid <<<"$TVSTATIC_THEME_CALLER"
    as_caller=()
    [[ $uid -eq 0 ]] || as_caller=(unshare --user --map-user="$uid" --map-group="$gid")
    TVSTATIC_THEME_STEP=run TVSTATIC_THEME_WORK=$work exec "${as_caller[@]}" bash "$0" "$@"
    ;;
esac

mkdir -p "$OUTDIR"
XVFB_PID=""
DAEMON_PID=""
DAEMON_HOME=""
WORK=$TVSTATIC_THEME_WORK

cleanup() {
    stop_daemon
    stop_private_xvfb
    rm -rf "$WORK" "$DAEMON_HOME"
}
trap cleanup EXIT

# The installed tree as the package has it, under the staging folder the link leads into;
# or the package itself, which needs no link and no data folder of its own.
if [[ $CASE == package ]]; then
    INSTALLED=/usr/games/tvstatic
    DATA_DIRS=()
else
    STAGE=$WORK/root
    DESTDIR=$STAGE cmake --install "$BUILD_DIR" --prefix /usr >"$WORK/install.log" ||
        fail "cmake --install: $(cat "$WORK/install.log")"
    INSTALLED=$STAGE/usr/bin/tvstatic
    DATA_DIRS=(XDG_DATA_DIRS="$STAGE/usr/share:/usr/share")
fi

start_private_xvfb 1024x768x24 "$OUTDIR/$NAME.xvfb.log" -ac || fail "Xvfb did not come up"
make_daemon_home

# The theme our daemon runs: other tests may run theirs at the same time.
theme_pid() {
    pgrep -s "$DAEMON_PID" -f "^($THEME|tvstatic) --root" | head -n 1 || true
}

# Waits up to 5 s for a theme to run and the root window to pass the frame check at SCALE;
# prints how long that took from START (date +%s%N) and sets PID to the theme's.
wait_for_picture() {
    local scale=$1 shot=$2 start=$3
    while :; do
        PID=$(theme_pid)
        xwd -root -silent >"$OUTDIR/$shot.xwd" || fail "xwd failed"
        [[ -n $PID ]] && "$FRAME_CHECK" "$OUTDIR/$shot.xwd" label --scale "$scale" --drift \
            >"$OUTDIR/$shot.check" 2>&1 && break
        if (($(date +%s%N) - start > 5000000000)); then
            convert "xwd:$OUTDIR/$shot.xwd" "$OUTDIR/$shot.png" 2>/dev/null || true
            [[ -n $PID ]] || fail "no tvstatic runs 5 s after activation (screen: $shot.png)"
            fail "no whole picture at scale $scale after 5 s: $(cat "$OUTDIR/$shot.check")"
        fi
        sleep 0.02
    done
    echo "$shot: the picture was up $((($(date +%s%N) - start) / 1000000)) ms after activation"
    convert "xwd:$OUTDIR/$shot.xwd" "$OUTDIR/$shot.png" 2>/dev/null || true
    [[ -z $(find_window "DirectX ju!") ]] ||
        fail "tvstatic opened a window of its own instead of drawing into the screen saver's"
}

# Waits up to 10 s for the theme PID to end (xscreensaver-gfx itself now and then passes
# SIGTERM on seconds late); prints how long that took from START.
wait_for_theme_end() {
    local pid=$1 start=$2 what=$3
    while running "$pid"; do
        (($(date +%s%N) - start > 10000000000)) && fail "tvstatic still runs 10 s after $what"
        sleep 0.005
    done
    echo "tvstatic ended $((($(date +%s%N) - start) / 1000000)) ms after $what"
}

# The one program tvstatic's link leads to: the installed one.
expect_installed_program() {
    local exe
    exe=$(readlink "/proc/$1/exe")
    [[ $exe == "$INSTALLED" ]] || fail "the theme runs $exe, not $INSTALLED"
}

case $CASE in
mate | package)
    command -v mate-screensaver >/dev/null || fail "mate-screensaver is not installed"
    # The daemon and the command that drives it share the bus of the daemon's user. GLib's
    # keyfile settings need no settings service on that bus.
    start_private_session_bus "${AS_USER[@]}" || fail "no session bus for the daemon's user"
    daemon_env=(env -i HOME="$DAEMON_HOME" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8
        "${DATA_DIRS[@]}" GSETTINGS_BACKEND=keyfile
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
    as_daemon() {
        "${AS_USER[@]}" "${daemon_env[@]}" "$@"
    }
    as_daemon gsettings set org.mate.screensaver mode single
    as_daemon gsettings set org.mate.screensaver themes "['screensavers-tvstatic']"
    as_daemon gsettings set org.mate.screensaver lock-enabled false
    add_screen_mode 800x600 || fail "cannot add the 800x600 mode"
    xrandr --output screen --mode 800x600

    setsid "${AS_USER[@]}" "${daemon_env[@]}" mate-screensaver --no-daemon --debug >"$LOG" 2>&1 &
    DAEMON_PID=$!
    tries=0
    until as_daemon mate-screensaver-command --query >/dev/null 2>&1; do
        kill -0 "$DAEMON_PID" 2>/dev/null || fail "the daemon ended at start-up"
        ((++tries > 100)) && fail "the daemon did not answer after 10 s"
        sleep 0.1
    done

    start=$(date +%s%N)
    as_daemon mate-screensaver-command --activate >/dev/null
    wait_for_picture 2 "$NAME-800x600" "$start"
    expect_installed_program "$PID"
    echo "tvstatic at 800x600: $(cpu_share "$PID") of one core"

    # The screen grows while blanked. mate-screensaver 1.26 on Xvfb stops the theme when the
    # change leaves its window obscured, starts another, then takes the pointer's event for
    # activity and unblanks; a shrink goes the same way. Whatever it does, every tvstatic it
    # ended has ended, and one that runs on shows the whole picture at the new size.
    first=$PID
    start=$(date +%s%N)
    xrandr --output screen --mode 1024x768
    sleep 1
    state=$(as_daemon mate-screensaver-command --query)
    if [[ $state == *"is active"* ]]; then
        wait_for_picture 3 "$NAME-grown" "$start"
        echo "the screen grew while blanked: still blanked, tvstatic $([[ $PID == "$first" ]] &&
            echo "followed it in the same process" || echo "restarted")"
    else
        tries=0
        while [[ -n $(theme_pid) ]]; do
            ((++tries > 100)) && fail "a tvstatic runs on 5 s after the screen saver unblanked"
            sleep 0.05
        done
        echo "the screen grew while blanked: mate-screensaver unblanked, no tvstatic left"
    fi
    if running "$first" && [[ $first != "$(theme_pid)" ]]; then
        fail "the first tvstatic runs on"
    fi

    as_daemon mate-screensaver-command --deactivate >/dev/null || true
    start=$(date +%s%N)
    as_daemon mate-screensaver-command --activate >/dev/null
    wait_for_picture 3 "$NAME-1024x768" "$start"
    start=$(date +%s%N)
    as_daemon mate-screensaver-command --deactivate >/dev/null
    wait_for_theme_end "$PID" "$start" "--deactivate"

    stop_daemon
    grep -qF "Setting command for job: '$THEME --root'" "$LOG" ||
        fail "the daemon never took the theme's command from the installed entry"
    # Its debug lines are "[function] file.c:line (time):"; without a session manager it warns
    # once at start-up. Anything else, tvstatic's stderr included, is out of place.
    if grep -vE '^\[[a-z0-9_]+\] [a-z0-9_-]+\.c:[0-9]+ \([0-9:]+\):|^$' "$LOG" |
        grep -vF 'Failed to get session presence proxy' >&2; then
        fail "the daemon's log holds the lines above"
    fi
    ;;
xscreensaver)
    command -v xscreensaver >/dev/null || fail "xscreensaver is not installed"
    start_xscreensaver "$LOG" '"TV Static"  tvstatic --root'
    start=$(date +%s%N)
    xscreensaver-command -activate >/dev/null
    wait_for_picture 3 "$NAME-1024x768" "$start"
    expect_installed_program "$PID"
    echo "tvstatic at 1024x768: $(cpu_share "$PID") of one core"
    start=$(date +%s%N)
    xscreensaver-command -deactivate >/dev/null 2>&1 &
    wait_for_theme_end "$PID" "$start" "-deactivate"
    wait $! || fail "-deactivate refused"
    xscreensaver-command -exit >/dev/null 2>&1 || true
    wait "$DAEMON_PID" 2>/dev/null || true
    DAEMON_PID=""
    if grep -n 'X Error\|exited abnormally\|tvstatic:\|not found' "$LOG" >&2; then
        fail "the daemon's log holds the lines above"
    fi
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "theme $CASE: ok"
