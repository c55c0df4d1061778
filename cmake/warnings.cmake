# The warning flags every target of ours compiles with, as the interface library
# tvstatic_warnings: included by the main build and by the fuzz project (tests/fuzz), which
# builds the same sources with clang.
option(TVSTATIC_WERROR "Treat warnings as errors" OFF)

add_library(tvstatic_warnings INTERFACE)
set(warning_flags -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
if(TVSTATIC_WERROR)
    list(APPEND warning_flags -Werror)
endif()
# For C++ alone: the Windows build's resource compiler sees the same targets' options.
target_compile_options(tvstatic_warnings INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${warning_flags}>")
