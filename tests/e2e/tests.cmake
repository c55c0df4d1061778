# End-to-end runs of the real tvstatic under a private Xvfb, with the window closer and the
# screenshot checker of tests/support.
# Included by tests/CMakeLists.txt; only when the SDL backend is built.
if(TARGET tvstatic AND TARGET platform_sdl)
    foreach(case fullscreen letterbox raw16 close sigterm no-display)
        add_test(NAME e2e.${case}
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh ${case}
                $<TARGET_FILE:tvstatic> $<TARGET_FILE:tvstatic_close_window>
                $<TARGET_FILE:tvstatic_frame_check> ${CMAKE_BINARY_DIR}/e2e)
        # Serial: each run starts its own X server and measures the program in real time.
        set_tests_properties(e2e.${case} PROPERTIES LABELS e2e TIMEOUT 60 RUN_SERIAL TRUE)
    endforeach()
else()
    tvstatic_suite_off(e2e "no SDL backend in this build (TVSTATIC_BUILD_SDL=OFF)")
endif()
