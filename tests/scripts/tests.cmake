# The helper scripts under scripts/, run against stand-ins for the system tools they call, and
# the argument reading of the test scripts' shell library (label scripts). Included by
# tests/CMakeLists.txt.
foreach(case deps bench xvfb)
    add_test(NAME scripts.${case}
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_scripts.sh ${case} ${CMAKE_SOURCE_DIR})
    set_tests_properties(scripts.${case} PROPERTIES LABELS scripts TIMEOUT 60)
endforeach()
