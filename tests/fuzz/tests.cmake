# The fuzz corpus replayed in every build (label program), and the libFuzzer target, built with
# clang as a project of its own and run for a bounded time (label fuzz).

add_executable(tvstatic_fuzz_replay_tests
    ${CMAKE_CURRENT_LIST_DIR}/corpus_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_run.cpp)
target_compile_definitions(tvstatic_fuzz_replay_tests PRIVATE
    TVSTATIC_FUZZ_CORPUS="${CMAKE_CURRENT_LIST_DIR}/corpus")
target_link_libraries(tvstatic_fuzz_replay_tests PRIVATE tvstatic_test_support
    GTest::gtest_main tvstatic_warnings)
gtest_discover_tests(tvstatic_fuzz_replay_tests PROPERTIES LABELS program DISCOVERY_TIMEOUT 60)

find_program(TVSTATIC_FUZZ_CXX NAMES clang++-14 clang++)
option(TVSTATIC_BUILD_FUZZ "Build and run the libFuzzer target (needs clang)" ON)
# Optimised builds fuzz for a minute; debug builds, run over and over while working, briefly.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(TVSTATIC_FUZZ_SECONDS 10 CACHE STRING "Seconds the fuzz test runs")
else()
    set(TVSTATIC_FUZZ_SECONDS 60 CACHE STRING "Seconds the fuzz test runs")
endif()

# The sanitizer build already replays the corpus; a second sanitized fuzzer adds nothing there.
# A cross build has no fuzzer: clang and libFuzzer here build for the host, so it would fuzz the
# host's code rather than the target's; the corpus is still replayed on the target.
if(TVSTATIC_BUILD_FUZZ AND CMAKE_CROSSCOMPILING)
    message(STATUS "fuzz.program_run left out: a cross build's fuzzer would run the host's code, "
        "not the ${CMAKE_SYSTEM_PROCESSOR} code this build makes")
elseif(TVSTATIC_BUILD_FUZZ AND TVSTATIC_FUZZ_CXX AND NOT TVSTATIC_SANITIZE)
    include(ExternalProject)
    set(FUZZ_BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz)
    ExternalProject_Add(tvstatic_fuzz_project
        SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
        BINARY_DIR ${FUZZ_BINARY_DIR}
        CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TVSTATIC_FUZZ_CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DTVSTATIC_WERROR=${TVSTATIC_WERROR}
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${FUZZ_BINARY_DIR}/tvstatic_fuzz)
    # New inputs go to a scratch folder in the build; the seeds in the source tree are read only.
    # Any crash is saved there as crash-<hash> and the test fails.
    add_test(NAME fuzz.program_run
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=quarantine_size_mb=16
            ${FUZZ_BINARY_DIR}/tvstatic_fuzz -max_total_time=${TVSTATIC_FUZZ_SECONDS}
            -max_len=1024 -print_final_stats=1 -artifact_prefix=${FUZZ_BINARY_DIR}/
            ${FUZZ_BINARY_DIR}/corpus ${CMAKE_CURRENT_LIST_DIR}/corpus)
    set_tests_properties(fuzz.program_run PROPERTIES LABELS fuzz TIMEOUT 600)
    file(MAKE_DIRECTORY ${FUZZ_BINARY_DIR}/corpus)
elseif(NOT TVSTATIC_BUILD_FUZZ)
    tvstatic_suite_off(fuzz "TVSTATIC_BUILD_FUZZ is OFF")
elseif(NOT TVSTATIC_FUZZ_CXX)
    tvstatic_suite_off(fuzz "not found: clang++-14 or clang++")
else()
    tvstatic_suite_off(fuzz "a sanitized build replays the corpus instead (TVSTATIC_SANITIZE=ON)")
endif()
