# The web page in Debian's Chromium, Firefox ESR and WebKitGTK: run_web.sh builds it with the web
# preset and runs the browser tests under node; and the headless suites built as wasm and run
# under node. Included by tests/CMakeLists.txt; registered only where emscripten, node (and for
# the page Chromium, npm and the recorder, which makes the expected frames) are there; an engine
# of the other two that is missing is a skipped case that names it.
find_program(TVSTATIC_EMXX em++)
find_program(TVSTATIC_CHROMIUM chromium)
find_program(TVSTATIC_NODE node)
find_program(TVSTATIC_NPM npm)
find_program(TVSTATIC_PYTHON3 python3)

if(TVSTATIC_EMXX AND TVSTATIC_CHROMIUM AND TVSTATIC_NODE AND TVSTATIC_NPM AND TVSTATIC_PYTHON3
   AND TARGET tvstatic-record)
    add_test(NAME web.page
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_web.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/web $<TARGET_FILE:tvstatic-record>)
    set_tests_properties(web.page PROPERTIES LABELS web TIMEOUT 420)
endif()

if(TVSTATIC_EMXX AND TVSTATIC_NODE AND EXISTS /usr/src/googletest/CMakeLists.txt)
    add_test(NAME web.suites
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_suites_under_node.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/web-suites)
    set_tests_properties(web.suites PROPERTIES LABELS web TIMEOUT 300)
endif()
