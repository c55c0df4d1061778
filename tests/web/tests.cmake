# The web page in Debian's Chromium: run_web.sh builds it with the web preset and runs the
# browser tests under node. Included by tests/CMakeLists.txt; registered only where emscripten,
# Chromium, node, npm and the recorder (for the expected frames) are there.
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
    set_tests_properties(web.page PROPERTIES LABELS web TIMEOUT 240)
endif()
