# Long runs: a million frames with resident memory watched, and the recorder's peak memory
# (label soak).

# A million frames take about a minute optimised; a debug build runs a shorter soak.
# The recorder's short runs are a quarter as long there too.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(TVSTATIC_SOAK_FRAMES 20000 CACHE STRING "Frames of the soak run")
    set(TVSTATIC_RECORDER_SOAK_QUARTERS 1 CACHE STRING "Recorder soak length in quarters")
else()
    set(TVSTATIC_SOAK_FRAMES 1000000 CACHE STRING "Frames of the soak run")
    set(TVSTATIC_RECORDER_SOAK_QUARTERS 4 CACHE STRING "Recorder soak length in quarters")
endif()

add_executable(tvstatic_soak_tests ${CMAKE_CURRENT_LIST_DIR}/soak_test.cpp)
target_compile_definitions(tvstatic_soak_tests PRIVATE TVSTATIC_SOAK_FRAMES=${TVSTATIC_SOAK_FRAMES})
target_link_libraries(tvstatic_soak_tests PRIVATE tvstatic_test_support GTest::gtest_main
    tvstatic_warnings)
gtest_discover_tests(tvstatic_soak_tests PROPERTIES LABELS soak TIMEOUT 600
    DISCOVERY_TIMEOUT 60)

# The recorder's peak memory over short and ten times longer recordings (label soak).
if(TARGET tvstatic-record)
    add_executable(tvstatic_recorder_memory_tests
        ${CMAKE_CURRENT_LIST_DIR}/recorder_memory_test.cpp)
    target_compile_definitions(tvstatic_recorder_memory_tests PRIVATE
        RECORDER_SOAK_QUARTERS=${TVSTATIC_RECORDER_SOAK_QUARTERS})
    target_link_libraries(tvstatic_recorder_memory_tests PRIVATE tvstatic_recorder_process
        GTest::gtest_main tvstatic_warnings)
    add_dependencies(tvstatic_recorder_memory_tests tvstatic-record)
    gtest_discover_tests(tvstatic_recorder_memory_tests PROPERTIES LABELS soak TIMEOUT 300
        DISCOVERY_TIMEOUT 60)
else()
    tvstatic_suite_off("soak (recorder memory)"
        "no tvstatic-record in this build (TVSTATIC_BUILD_RECORDER=OFF)")
endif()
