# What tvstatic ships for a Linux desktop: manual pages, desktop entries, screen saver settings,
# the AppStream entry, the installed tree, the Debian package, and the program as a screen saver
# display mode and theme.
# Included by tests/CMakeLists.txt.
set(TVSTATIC_DESKTOP_TESTS ${CMAKE_CURRENT_LIST_DIR})

foreach(case man-tvstatic.6 desktop-entry screensaver-xml)
    add_test(NAME desktop.${case}
        COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/check_dist.sh ${case} ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR})
    set_tests_properties(desktop.${case} PROPERTIES LABELS desktop TIMEOUT 60)
endforeach()

if(TARGET tvstatic-record)
    add_test(NAME desktop.man-tvstatic-record.1
        COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/check_dist.sh man-tvstatic-record.1
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    set_tests_properties(desktop.man-tvstatic-record.1 PROPERTIES LABELS desktop TIMEOUT 60)
endif()

if(TARGET tvstatic AND TARGET tvstatic-record)
    # The installed tree, and the AppStream entry alone and installed. Every install, the
    # package's too, rewrites the build's install manifest, which the install check reads.
    foreach(case install appstream)
        add_test(NAME desktop.${case}
            COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/check_dist.sh ${case} ${CMAKE_SOURCE_DIR}
                ${CMAKE_BINARY_DIR})
        set_tests_properties(desktop.${case} PROPERTIES LABELS desktop TIMEOUT 120
            RESOURCE_LOCK tvstatic_install_manifest)
    endforeach()

    # The package is made once; the checks of it read the same file.
    add_test(NAME package.build
        COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/check_dist.sh package-build ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR})
    set_tests_properties(package.build PROPERTIES LABELS package TIMEOUT 300
        FIXTURES_SETUP tvstatic_deb RESOURCE_LOCK tvstatic_install_manifest)
    foreach(case contents architecture lintian run)
        add_test(NAME package.${case}
            COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/check_dist.sh package-${case}
                ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
        set_tests_properties(package.${case} PROPERTIES LABELS package TIMEOUT 300
            FIXTURES_REQUIRED tvstatic_deb ENVIRONMENT "TVSTATIC_EMULATOR=${TVSTATIC_TEST_EMULATOR}")
    endforeach()
elseif(NOT TARGET tvstatic)
    tvstatic_suite_off("desktop.install, desktop.appstream, package"
        "no tvstatic in this build (TVSTATIC_BUILD_SDL=OFF)")
else()
    tvstatic_suite_off("desktop.install, desktop.appstream, package"
        "no tvstatic-record in this build (TVSTATIC_BUILD_RECORDER=OFF)")
endif()

if(TARGET tvstatic AND TARGET platform_sdl)
    # With the window maker and the screenshot checker of tests/support.
    # A window as large as one picture, two pictures, and a wide one with bars at the sides;
    # the framework's small preview; a window resized, destroyed, or destroyed right after
    # SIGTERM; values and ids that are no window; the drift of a window as large as the screen,
    # and the stillness of a smaller one.
    foreach(case 400x300:1 640x480:2 800x540:2 preview resize host-gone term-then-destroy bad-id
            drift still)
        string(REPLACE ":" "-at-" name ${case})
        add_test(NAME desktop.screensaver.${name}
            COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/run_screensaver.sh ${case}
                $<TARGET_FILE:tvstatic> $<TARGET_FILE:tvstatic_make_window>
                $<TARGET_FILE:tvstatic_frame_check> ${CMAKE_BINARY_DIR}/desktop)
        set_tests_properties(desktop.screensaver.${name} PROPERTIES LABELS desktop TIMEOUT 60
            RUN_SERIAL TRUE)
    endforeach()

    # Under the real daemon: ten blank, resize and unblank cycles with a clean log.
    add_test(NAME desktop.xscreensaver
        COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/run_xscreensaver.sh $<TARGET_FILE:tvstatic>
            $<TARGET_FILE:tvstatic_frame_check> ${CMAKE_BINARY_DIR}/desktop/xscreensaver 10)
    set_tests_properties(desktop.xscreensaver PROPERTIES LABELS desktop TIMEOUT 180)

    # The installed tree as a theme: of mate-screensaver, from its desktop entry, and of
    # xscreensaver by its bare name, both through the link. Each installs the build.
    if(TARGET tvstatic-record)
        foreach(case mate xscreensaver)
            add_test(NAME desktop.theme.${case}
                COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/run_theme.sh ${case} ${CMAKE_BINARY_DIR}
                    $<TARGET_FILE:tvstatic_frame_check> ${CMAKE_BINARY_DIR}/desktop/theme)
            set_tests_properties(desktop.theme.${case} PROPERTIES LABELS desktop TIMEOUT 120
                SKIP_RETURN_CODE 77 RESOURCE_LOCK tvstatic_install_manifest)
        endforeach()
        # The Debian package as it installs, with nothing else done.
        add_test(NAME package.theme
            COMMAND bash ${TVSTATIC_DESKTOP_TESTS}/run_theme.sh package ${CMAKE_BINARY_DIR}
                $<TARGET_FILE:tvstatic_frame_check> ${CMAKE_BINARY_DIR}/desktop/theme)
        set_tests_properties(package.theme PROPERTIES LABELS package TIMEOUT 120
            SKIP_RETURN_CODE 77 FIXTURES_REQUIRED tvstatic_deb)
    else()
        tvstatic_suite_off("desktop.theme, package.theme"
            "no tvstatic-record in this build (TVSTATIC_BUILD_RECORDER=OFF)")
    endif()
else()
    tvstatic_suite_off("desktop.screensaver, desktop.xscreensaver, desktop.theme"
        "no SDL backend in this build (TVSTATIC_BUILD_SDL=OFF)")
endif()
