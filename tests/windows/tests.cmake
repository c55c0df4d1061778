# tvstatic.exe, built with mingw-w64 against the real Windows and DirectDraw 7, run under Wine on
# private Xvfb screens, and the headless suites built for Windows and run under Wine. Included
# by tests/CMakeLists.txt; registered only where the cross compiler, Wine and the X tools are
# there, so that a machine without them still passes, and named at configure time where not.
tvstatic_find_program(TVSTATIC_MINGW_CXX x86_64-w64-mingw32-g++)
tvstatic_find_program(TVSTATIC_WINE wine)
tvstatic_find_program(TVSTATIC_WINESERVER NAMES wineserver wineserver64
    PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine)
tvstatic_find_program(TVSTATIC_XVFB Xvfb)
tvstatic_find_program(TVSTATIC_XWD xwd)
tvstatic_find_program(TVSTATIC_XDOTOOL xdotool)
tvstatic_find_program(TVSTATIC_XWININFO xwininfo)
# The icon is made with icotool; the zip's check reads the resources back with wrestool.
tvstatic_find_program(TVSTATIC_ICOTOOL icotool)
tvstatic_find_program(TVSTATIC_WRESTOOL wrestool)
tvstatic_find_program(TVSTATIC_ZIP zip)
tvstatic_find_program(TVSTATIC_UNZIP unzip)
tvstatic_find_program(TVSTATIC_XMLLINT xmllint)

tvstatic_missing_programs(wine_runs_off TVSTATIC_MINGW_CXX TVSTATIC_WINE TVSTATIC_WINESERVER
    TVSTATIC_XVFB TVSTATIC_XWD TVSTATIC_XDOTOOL TVSTATIC_XWININFO TVSTATIC_ICOTOOL)
if(NOT wine_runs_off)
    # Compares a screenshot with the same scene rendered on the headless backend.
    add_executable(tvstatic_wine_screen_check ${CMAKE_CURRENT_LIST_DIR}/wine_screen_check.cpp)
    target_link_libraries(tvstatic_wine_screen_check PRIVATE tvstatic_program platform_headless
        tvstatic_xwd tvstatic_warnings)
    set_target_properties(tvstatic_wine_screen_check PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/windows)

    # The end-to-end suite's WM_DELETE_WINDOW sender, when it is built, for the close check.
    set(close_window "")
    if(TARGET tvstatic_close_window)
        set(close_window $<TARGET_FILE:tvstatic_close_window>)
    endif()

    # The script builds tvstatic.exe itself with the windows preset, into its own folder.
    add_test(NAME windows.wine
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_under_wine.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/windows-under-wine $<TARGET_FILE:tvstatic_wine_screen_check>
            ${TVSTATIC_WINESERVER} "${close_window}")
    # Serial: the loop runs flat out under Wine (its flip does not wait) and takes the cores.
    set_tests_properties(windows.wine PROPERTIES LABELS windows TIMEOUT 240 RUN_SERIAL TRUE)

    # The zip built with the windows preset, its files, their resources, and its programs run.
    if(TVSTATIC_WRESTOOL AND TVSTATIC_ZIP AND TVSTATIC_UNZIP AND TVSTATIC_XMLLINT)
        add_test(NAME windows.zip
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_zip_under_wine.sh ${CMAKE_SOURCE_DIR}
                ${CMAKE_BINARY_DIR}/windows-zip $<TARGET_FILE:tvstatic_wine_screen_check>
                ${TVSTATIC_WINESERVER})
        set_tests_properties(windows.zip PROPERTIES LABELS windows TIMEOUT 240 RUN_SERIAL TRUE)
    else()
        tvstatic_missing_programs(zip_off TVSTATIC_WRESTOOL TVSTATIC_ZIP TVSTATIC_UNZIP
            TVSTATIC_XMLLINT)
        tvstatic_suite_off(windows.zip "${zip_off}")
    endif()
else()
    tvstatic_suite_off("windows.wine, windows.zip" "${wine_runs_off}")
endif()

# The headless unit and program suites built for Windows (GoogleTest needs the POSIX thread
# model of the cross compiler) and run whole under Wine; no X screen needed.
tvstatic_find_program(TVSTATIC_MINGW_POSIX_CXX x86_64-w64-mingw32-g++-posix)
tvstatic_missing_programs(suites_off TVSTATIC_MINGW_POSIX_CXX TVSTATIC_WINE TVSTATIC_WINESERVER)
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    string(JOIN "; " suites_off ${suites_off} "no GoogleTest sources in /usr/src/googletest")
endif()
if(NOT suites_off)
    add_test(NAME windows.suites
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_suites_under_wine.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/windows-suites ${TVSTATIC_WINESERVER})
    set_tests_properties(windows.suites PROPERTIES LABELS windows TIMEOUT 400)
else()
    tvstatic_suite_off(windows.suites "${suites_off}")
endif()
