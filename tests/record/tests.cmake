# The recorder: its clock, file names, GIF timing and colour conversions in memory, and whole
# runs of the tvstatic-record binary whose outputs are read back by real readers.
if(NOT TARGET tvstatic-record)
    tvstatic_suite_off(record "no tvstatic-record in this build (TVSTATIC_BUILD_RECORDER=OFF)")
    return()
endif()
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)

add_executable(tvstatic_record_unit_tests ${CMAKE_CURRENT_LIST_DIR}/record_parts_test.cpp)
target_link_libraries(tvstatic_record_unit_tests PRIVATE record_core GTest::gtest_main
    tvstatic_warnings)
gtest_discover_tests(tvstatic_record_unit_tests PROPERTIES LABELS record
    DISCOVERY_TIMEOUT 60)

add_executable(tvstatic_record_run_tests ${CMAKE_CURRENT_LIST_DIR}/record_run_test.cpp)
target_link_libraries(tvstatic_record_run_tests PRIVATE record_core tvstatic_test_support
    tvstatic_recorder_process GTest::gtest_main PNG::PNG GIF::GIF tvstatic_warnings)
add_dependencies(tvstatic_record_run_tests tvstatic-record)
gtest_discover_tests(tvstatic_record_run_tests PROPERTIES LABELS record
    DISCOVERY_TIMEOUT 60)
# Each suite carries the label of its kind too, for the presets that pick suites by kind.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_LIST_DIR}/labels.cmake)

# The README's recorder recipes, run as written, their outputs read back with ffprobe and
# identify.
# The folder of tvstatic-record as tests start it (tests/CMakeLists.txt).
add_test(NAME record.readme_recipes
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/readme_recipes.sh ${CMAKE_SOURCE_DIR}
        $<PATH:GET_PARENT_PATH,${TVSTATIC_RECORDER_FOR_TESTS}> ${CMAKE_BINARY_DIR}/readme_recipes)
set_tests_properties(record.readme_recipes PROPERTIES LABELS record TIMEOUT 300)

# Runs whose outputs must be the bytes the x86-64 build made, on every processor and path.
add_test(NAME record.golden_outputs
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/record_golden.sh ${TVSTATIC_RECORDER_FOR_TESTS}
        ${CMAKE_BINARY_DIR}/record_golden)
set_tests_properties(record.golden_outputs PROPERTIES LABELS record TIMEOUT 300)
