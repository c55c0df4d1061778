# Cross-compiling for 64-bit Windows with the mingw-w64 toolchain (Debian g++-mingw-w64-x86-64).
# The program then builds against the platform's own <windows.h>, <ddraw.h> and <mmsystem.h>.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TVSTATIC_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TVSTATIC_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TVSTATIC_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${TVSTATIC_MINGW_PREFIX}-windres)

# Headers and libraries come from the cross toolchain only, never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TVSTATIC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
