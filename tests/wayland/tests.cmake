# The real tvstatic natively on Wayland, on the headless backends of sway, kwin and mutter, each
# with XWayland beside it and the program started plainly: a native client, picture, scale in
# device pixels, keys, exit codes, and the size, scale and CPU of each run printed, with the
# present probe and the screenshot checker of tests/support. Included by tests/CMakeLists.txt;
# only when the SDL backend is built. A compositor that is not installed or cannot start here
# skips its cases with the reason.
if(TARGET tvstatic AND TARGET platform_sdl)
    foreach(case 1024x768@1 1024x768@2 1920x1080@1 1920x1080@2 gl-1024x768@2 gl-1920x1080@1
            resize escape sigterm kwin-1024x768@1 kwin-2048x1536@2 gl-kwin-2048x1536@2
            mutter-1024x768@1 mutter-2048x1536@2)
        string(REPLACE "@" "-at-" name ${case})
        add_test(NAME wayland.${name}
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_wayland.sh ${case}
                $<TARGET_FILE:tvstatic> $<TARGET_FILE:tvstatic_present_probe>
                $<TARGET_FILE:tvstatic_frame_check> ${CMAKE_BINARY_DIR}/wayland)
        # Serial: each run starts its own compositor and measures the program in real time.
        set_tests_properties(wayland.${name} PROPERTIES LABELS wayland TIMEOUT 90 RUN_SERIAL TRUE
            SKIP_RETURN_CODE 77)
    endforeach()
else()
    tvstatic_suite_off(wayland "no SDL backend in this build (TVSTATIC_BUILD_SDL=OFF)")
endif()
