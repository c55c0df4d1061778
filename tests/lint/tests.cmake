# The written-down style, checked (label lint): clang-format over the tree's C++ files and
# clang-tidy over every file this build compiles, with this build's compile_commands.json, and
# over the files only the Windows and web builds compile, with theirs (lint.sh configures them).
# Registered where TVSTATIC_LINT is on, as in the ci preset.
option(TVSTATIC_LINT "Register the lint tests (clang-format and clang-tidy 14)" OFF)
if(NOT TVSTATIC_LINT)
    tvstatic_suite_off(lint "TVSTATIC_LINT is OFF (the ci preset turns it on)")
    return()
endif()

add_test(NAME lint.format
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/lint.sh format ${CMAKE_SOURCE_DIR})
set_tests_properties(lint.format PROPERTIES LABELS lint TIMEOUT 60)

# Eight files at a time; ctest counts the test as four of its jobs, so that the other suites
# keep running beside it.
add_test(NAME lint.tidy
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/lint.sh tidy ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} 8)
set_tests_properties(lint.tidy PROPERTIES LABELS lint TIMEOUT 600 PROCESSORS 4)
