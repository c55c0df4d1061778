#!/usr/bin/env bash
# Installs the Debian packages that building tvstatic needs, and those of its tests too.
#
#   scripts/deps.sh run     what building and running tvstatic needs (make run)
#   scripts/deps.sh test    that, and everything the test suites, the benchmarks, the recorder,
#                           the Windows and arm64 builds and the package checks need (make test,
#                           CI); arm64 libraries come from Debian's multiarch, so the arm64
#                           architecture is added to dpkg first where it is missing
#   scripts/deps.sh         the same as test
#
# Does nothing when they are all present already. Needs root, or sudo without a password;
# otherwise prints the command to run and exits 1. An unknown mode exits 2.
set -euo pipefail

RUN_PACKAGES=(
    # build the program and open its window; libwayland-client for its presents on Wayland
    cmake g++ ninja-build pkg-config libsdl2-dev libwayland-dev
)

TEST_PACKAGES=(
    "${RUN_PACKAGES[@]}"
    # process checks and the benchmark report
    procps python3
    # test and benchmark frameworks
    libgtest-dev libgmock-dev libbenchmark-dev
    # end-to-end runs on a virtual X server: Xvfb, keys, screenshots, window info
    xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils imagemagick
    # the screen saver daemons, for the runs under them; a session bus of each test's own, and
    # the settings tool mate-screensaver is set up with
    xscreensaver mate-screensaver dbus-daemon dbus-bin libglib2.0-bin
    # native Wayland runs on three headless compositors, each with XWayland beside it: sway with
    # its screenshots and keys, kwin (its virtual backend is part of kwin-wayland) and mutter,
    # asked for screenshots and scales over D-Bus from python3-dbus; ss (iproute2) tells where
    # the program's connections lead
    sway grim wtype mutter kwin-wayland xwayland python3-dbus iproute2
    # the recorder's image and video outputs, and their checks
    libpng-dev libgif-dev ffmpeg
    # clang with its sanitizer and fuzzer runtimes; the lint test's clang-format and clang-tidy
    clang libclang-rt-14-dev clang-format-14 clang-tidy-14
    # the Windows build, its icon (icotool; wrestool reads the resources back) and its zip, and
    # its runs under Wine
    g++-mingw-w64-x86-64 icoutils zip unzip wine wine64
    # checks of the .desktop entries, the AppStream entry, the man page, the scripts and the
    # package
    desktop-file-utils appstream lintian man-db groff-base dpkg-dev file libxml2-utils
    # the arm64 cross build (the arm64 preset): the cross compiler, the emulator its tests run
    # under, and the arm64 libraries it links
    g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libwayland-dev:arm64 libpng-dev:arm64
    libgif-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
)

# The web build and its browser tests: emscripten, the three engines (Debian's Chromium, Firefox
# ESR, and WebKitGTK's WebDriver with its MiniBrowser), node and npm (npm ci then installs
# playwright-core and puppeteer-core from tests/web/package-lock.json). A node that brings its
# own npm conflicts with Debian's npm package, so npm is asked for only when no npm is there.
WEB_PACKAGES=(emscripten chromium firefox-esr webkit2gtk-driver nodejs)
command -v npm >/dev/null 2>&1 || WEB_PACKAGES+=(npm)
TEST_PACKAGES+=("${WEB_PACKAGES[@]}")

mode=${1:-test}
case $mode in
run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
test) PACKAGES=("${TEST_PACKAGES[@]}") ;;
*)
    echo "deps.sh: unknown mode '$mode'; usage: scripts/deps.sh [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
    [[ $status == ii* ]] || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
# Packages of another architecture (name:arch) need that architecture in dpkg's list first.
new_architectures=()
for package in "${missing[@]}"; do
    [[ $package == *:* ]] || continue
    architecture=${package##*:}
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture" &&
        [[ " ${new_architectures[*]} " != *" $architecture "* ]]; then
        new_architectures+=("$architecture")
    fi
done
add_line=""
for architecture in "${new_architectures[@]}"; do
    add_line+="dpkg --add-architecture $architecture && "
done
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
else
    echo "deps.sh: these packages are missing: ${missing[*]}" >&2
    echo "deps.sh: as root, run: ${add_line}apt-get update && $install_line" >&2
    exit 1
fi

echo "deps.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
for architecture in "${new_architectures[@]}"; do
    "${as_root[@]}" dpkg --add-architecture "$architecture"
done
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
