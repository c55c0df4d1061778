# The warning flags every target of ours compiles with, as the interface library
# tvstatic_warnings: included by the main build and by the fuzz project (tests/fuzz), which
# builds the same sources with clang.
option(TVSTATIC_WERROR "Treat warnings as errors" OFF)

add_library(tvstatic_warnings INTERFACE)
target_compile_options(tvstatic_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
    $<$<BOOL:${TVSTATIC_WERROR}>:-Werror>)
