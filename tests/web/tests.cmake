# The web page in Debian's Chromium, Firefox ESR and WebKitGTK: run_web.sh builds it with the web
# preset and runs the browser tests under node; and the headless suites built as wasm and run
# under node. Included by tests/CMakeLists.txt; registered only where emscripten, node (and for
# the page Chromium, npm and the recorder, which makes the expected frames) are there, and named
# at configure time where not; an engine of the other two that is missing is a skipped case that
# names it.
tvstatic_find_program(TVSTATIC_EMXX em++)
tvstatic_find_program(TVSTATIC_CHROMIUM chromium)
tvstatic_find_program(TVSTATIC_NODE node)
tvstatic_find_program(TVSTATIC_NPM npm)
tvstatic_find_program(TVSTATIC_PYTHON3 python3)

tvstatic_missing_programs(page_off TVSTATIC_EMXX TVSTATIC_CHROMIUM TVSTATIC_NODE TVSTATIC_NPM
    TVSTATIC_PYTHON3)
if(NOT TARGET tvstatic-record)
    string(JOIN "; " page_off ${page_off} "no tvstatic-record in this build")
endif()
if(NOT page_off)
    add_test(NAME web.page
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_web.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/web $<TARGET_FILE:tvstatic-record>)
    set_tests_properties(web.page PROPERTIES LABELS web TIMEOUT 420)
else()
    tvstatic_suite_off(web.page "${page_off}")
endif()

tvstatic_missing_programs(suites_off TVSTATIC_EMXX TVSTATIC_NODE)
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    string(JOIN "; " suites_off ${suites_off} "no GoogleTest sources in /usr/src/googletest")
endif()
if(NOT suites_off)
    add_test(NAME web.suites
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_suites_under_node.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/web-suites)
    set_tests_properties(web.suites PROPERTIES LABELS web TIMEOUT 300)
else()
    tvstatic_suite_off(web.suites "${suites_off}")
endif()
