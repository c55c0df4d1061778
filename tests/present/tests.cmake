# How the real tvstatic presents on a private Xvfb: the path it picks for a software or a
# hardware OpenGL and in a screen saver's window, its rate and CPU use, and its bars after
# being uncovered, with the present probe, screenshot checker and window maker of tests/support.
# Included by tests/CMakeLists.txt; only when the SDL backend is built.
if(TARGET tvstatic AND TARGET platform_sdl)
    foreach(case surface-1280x960x24 surface-320x240x16 renderer exposed screensaver)
        add_test(NAME present.${case}
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_present.sh ${case}
                $<TARGET_FILE:tvstatic> $<TARGET_FILE:tvstatic_present_probe>
                $<TARGET_FILE:tvstatic_frame_check> $<TARGET_FILE:tvstatic_make_window>
                ${CMAKE_BINARY_DIR}/present)
        # Serial: each run starts its own X server and measures the program in real time.
        set_tests_properties(present.${case} PROPERTIES LABELS e2e TIMEOUT 60 RUN_SERIAL TRUE)
    endforeach()
else()
    tvstatic_suite_off(present "no SDL backend in this build (TVSTATIC_BUILD_SDL=OFF)")
endif()
