# The real tvstatic natively on Wayland, on sway's headless backend: picture, scale in device
# pixels, keys, exit codes, and the CPU of each run printed, with the present probe and the
# screenshot checker of tests/support. Included by tests/CMakeLists.txt; only when the SDL
# backend is built.
if(TARGET tvstatic AND TARGET platform_sdl)
    foreach(case 1024x768@1 1024x768@2 1920x1080@1 1920x1080@2 gl-1024x768@2 gl-1920x1080@1
            resize escape sigterm)
        string(REPLACE "@" "-at-" name ${case})
        add_test(NAME wayland.${name}
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_wayland.sh ${case}
                $<TARGET_FILE:tvstatic> $<TARGET_FILE:tvstatic_present_probe>
                $<TARGET_FILE:tvstatic_frame_check> ${CMAKE_BINARY_DIR}/wayland)
        # Serial: each run starts its own compositor and measures the program in real time.
        set_tests_properties(wayland.${name} PROPERTIES LABELS wayland TIMEOUT 60 RUN_SERIAL TRUE)
    endforeach()
else()
    tvstatic_suite_off(wayland "no SDL backend in this build (TVSTATIC_BUILD_SDL=OFF)")
endif()
