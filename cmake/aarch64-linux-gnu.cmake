# Cross-compiling for 64-bit ARM Linux (a Raspberry Pi 3, 4 or 5 on a 64-bit system) with
# Debian's g++-aarch64-linux-gnu, against the arm64 libraries that Debian's multiarch installs
# beside the host's (libsdl2-dev:arm64 and the like, in /usr/lib/aarch64-linux-gnu).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TVSTATIC_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TVSTATIC_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TVSTATIC_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TVSTATIC_CROSS_TRIPLET})

# Multiarch puts the target's libraries and CMake packages under /usr/lib/aarch64-linux-gnu and
# shares /usr/include, so the search stays on /usr; the host's own libraries are in
# /usr/lib/x86_64-linux-gnu, which a search for this library architecture never looks into.
# pkg-config is pointed at the target's .pc files alone.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${TVSTATIC_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test programs run under user-mode QEMU with the loader and C library that multiarch installs
# (libc6:arm64, a dependency of the -dev packages), like every other library they load. Only
# without them does the cross toolchain's copy serve, as QEMU's root for the loader (-L): beside
# libc6:arm64 that root gives the cross toolchain's loader (2.36-8cross1 here) with the C library
# of libc6:arm64 (2.36-9+deb12u15), which the loader finds first, and with that mismatched pair a
# forked child hangs before it can exec.
find_program(TVSTATIC_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(TVSTATIC_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TVSTATIC_QEMU_AARCH64})
    if(NOT EXISTS /lib/ld-linux-aarch64.so.1)
        list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L /usr/${TVSTATIC_CROSS_TRIPLET})
    endif()
endif()
