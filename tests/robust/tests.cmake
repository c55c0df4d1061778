# Stopping tvstatic with SIGINT and SIGTERM, and starting it without a usable display (label
# e2e, on a private Xvfb); the recorder's bad outputs and signals (label record).
if(TARGET tvstatic)
    tvstatic_program_for_tests(program tvstatic)
    foreach(case sigint sigterm no-display unused-display bad-driver dead-wayland dead-both
            wayland-fallback)
        add_test(NAME robust.${case}
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_robust.sh ${case} ${program}
                ${CMAKE_BINARY_DIR}/robust)
        set_tests_properties(robust.${case} PROPERTIES LABELS e2e TIMEOUT 60 RUN_SERIAL TRUE)
    endforeach()
else()
    tvstatic_suite_off("robust (tvstatic)" "no SDL backend in this build (TVSTATIC_BUILD_SDL=OFF)")
endif()

# The recorder: read-only and full file systems (in a private mount namespace; skipped where
# that is not allowed), a file size limit, and SIGTERM / SIGINT to every kind of output.
if(TARGET tvstatic-record)
    foreach(case read-only disk-full size-limit signals)
        add_test(NAME robust.record-${case}
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/record_robust.sh ${case}
                ${TVSTATIC_RECORDER_FOR_TESTS} ${CMAKE_BINARY_DIR}/robust/record-${case})
        set_tests_properties(robust.record-${case} PROPERTIES LABELS record TIMEOUT 120
            SKIP_RETURN_CODE 77)
    endforeach()
else()
    tvstatic_suite_off(robust.record
        "no tvstatic-record in this build (TVSTATIC_BUILD_RECORDER=OFF)")
endif()
