# The program's own folders stay free of platform headers: SDL, X11, Windows, POSIX.
add_test(NAME layout.program_includes_no_platform_headers
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src
        -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)
add_test(NAME layout.include_check_catches_strays
    COMMAND ${CMAKE_COMMAND} -DCHECKER=${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/include_check_cases
        -P ${CMAKE_CURRENT_LIST_DIR}/check_includes_selftest.cmake)
set_tests_properties(layout.program_includes_no_platform_headers
    layout.include_check_catches_strays PROPERTIES LABELS unit TIMEOUT 60)
