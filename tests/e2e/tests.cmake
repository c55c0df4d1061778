# End-to-end runs of the real tvstatic under a private Xvfb, and the SDL backend's key map.
# Included by tests/CMakeLists.txt; only when the SDL backend is built.
if(TARGET tvstatic AND TARGET platform_sdl_keys)
    find_package(X11 REQUIRED)
    find_package(SDL2 REQUIRED CONFIG)

    # Sends WM_DELETE_WINDOW, as a window manager's close button does.
    add_executable(tvstatic_close_window ${CMAKE_CURRENT_LIST_DIR}/close_window.cpp)
    target_link_libraries(tvstatic_close_window PRIVATE X11::X11 tvstatic_warnings)
    set_target_properties(tvstatic_close_window PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/e2e)

    # Reads an xwd screenshot and checks the picture in it.
    add_executable(tvstatic_frame_check ${CMAKE_CURRENT_LIST_DIR}/frame_check.cpp)
    target_link_libraries(tvstatic_frame_check PRIVATE tvstatic_xwd tvstatic_warnings)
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

    # Key translation of the SDL backend, without a display.
    add_executable(tvstatic_sdl_key_tests ${CMAKE_CURRENT_LIST_DIR}/key_map_test.cpp
        $<TARGET_OBJECTS:platform_sdl_keys>)
    target_include_directories(tvstatic_sdl_key_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/sdl)
    target_link_libraries(tvstatic_sdl_key_tests PRIVATE SDL2::SDL2 GTest::gtest_main
        tvstatic_warnings)
    gtest_discover_tests(tvstatic_sdl_key_tests PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)

    # The backend's drawing of the frame into surfaces of every size, without a display.
    add_executable(tvstatic_sdl_picture_tests ${CMAKE_CURRENT_LIST_DIR}/picture_layout_test.cpp
        ${CMAKE_SOURCE_DIR}/src/platform/sdl/picture_layout.cpp)
    target_include_directories(tvstatic_sdl_picture_tests PRIVATE
        ${CMAKE_SOURCE_DIR}/src/platform/sdl ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(tvstatic_sdl_picture_tests PRIVATE SDL2::SDL2 GTest::gtest_main
        tvstatic_warnings)
    gtest_discover_tests(tvstatic_sdl_picture_tests PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endif()
