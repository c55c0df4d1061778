# mingw-w64 with the POSIX thread model: the same cross toolchain, but with std::mutex and
# std::condition_variable, which GoogleTest needs and the win32 thread model lacks. The test
# suites' Windows build uses it; tvstatic.exe keeps the plain toolchain.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_C_COMPILER ${TVSTATIC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TVSTATIC_MINGW_PREFIX}-g++-posix)
