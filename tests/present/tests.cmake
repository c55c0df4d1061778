# How the real tvstatic presents on a private Xvfb: the path it picks for a software or a
# hardware OpenGL and in a screen saver's window, its rate and CPU use, and its bars after
# being uncovered. Included by tests/CMakeLists.txt; only when the SDL backend and the
# end-to-end helpers are built.
if(TARGET tvstatic AND TARGET tvstatic_frame_check AND TARGET tvstatic_make_window)
    # Loaded into tvstatic with LD_PRELOAD: counts presents, can rename the OpenGL driver.
    add_library(tvstatic_present_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/present_probe.cpp)
    target_link_libraries(tvstatic_present_probe PRIVATE ${CMAKE_DL_LIBS} tvstatic_warnings)
    set_target_properties(tvstatic_present_probe PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/present)

    foreach(case surface-1280x960x24 surface-320x240x16 renderer exposed screensaver)
        add_test(NAME present.${case}
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_present.sh ${case}
                $<TARGET_FILE:tvstatic> $<TARGET_FILE:tvstatic_present_probe>
                $<TARGET_FILE:tvstatic_frame_check> $<TARGET_FILE:tvstatic_make_window>
                ${CMAKE_BINARY_DIR}/present)
        # Serial: each run starts its own X server and measures the program in real time.
        set_tests_properties(present.${case} PROPERTIES LABELS e2e TIMEOUT 60 RUN_SERIAL TRUE)
    endforeach()
endif()
