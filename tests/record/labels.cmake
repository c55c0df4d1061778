# Run by ctest after the recorder suites are discovered: gtest_discover_tests flattens a list of
# labels, so the second label of each suite is added here.
foreach(name IN LISTS tvstatic_record_unit_tests_TESTS)
    set_tests_properties("${name}" PROPERTIES LABELS "record;unit")
endforeach()
foreach(name IN LISTS tvstatic_record_run_tests_TESTS)
    set_tests_properties("${name}" PROPERTIES LABELS "record;program")
endforeach()
