# End-to-end runs of the real tvstatic under a private Xvfb.
# Included by tests/CMakeLists.txt; only when the SDL backend is built.
if(TARGET tvstatic AND TARGET platform_sdl)
    find_package(X11 REQUIRED)
    find_package(SDL2 REQUIRED CONFIG)

    # Sends WM_DELETE_WINDOW, as a window manager's close button does.
    add_executable(tvstatic_close_window ${CMAKE_CURRENT_LIST_DIR}/close_window.cpp)
    target_link_libraries(tvstatic_close_window PRIVATE X11::X11 tvstatic_warnings)
    set_target_properties(tvstatic_close_window PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/e2e)

    # Reads an xwd screenshot and checks the picture in it (the frame size from backend.h).
    add_executable(tvstatic_frame_check ${CMAKE_CURRENT_LIST_DIR}/frame_check.cpp)
    target_link_libraries(tvstatic_frame_check PRIVATE tvstatic_xwd platform_api tvstatic_warnings)
    set_target_properties(tvstatic_frame_check PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/e2e)

    foreach(case fullscreen letterbox raw16 close sigterm no-display)
        add_test(NAME e2e.${case}
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh ${case}
                $<TARGET_FILE:tvstatic> $<TARGET_FILE:tvstatic_close_window>
                $<TARGET_FILE:tvstatic_frame_check> ${CMAKE_BINARY_DIR}/e2e)
        # Serial: each run starts its own X server and measures the program in real time.
        set_tests_properties(e2e.${case} PROPERTIES LABELS e2e TIMEOUT 60 RUN_SERIAL TRUE)
    endforeach()
endif()
