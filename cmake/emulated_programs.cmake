# How a test starts a program of this build. Natively by its own path; in a cross build by a
# launcher of the same name in build/<preset>/emulated/ that runs it under
# CMAKE_CROSSCOMPILING_EMULATOR (qemu-aarch64 on the arm64 preset), so that the test programs
# and scripts that start a program by path, or find it on PATH, stay as they are. The launcher
# execs the emulator, which runs the program in the same process: the pid a test signals is the
# program's, and so is the exit status it waits for.
#
#   tvstatic_program_for_tests(out target)   sets `out` to the path a test starts `target` by
#
# TVSTATIC_TEST_EMULATOR is the emulator's command as one line of words (empty natively), for
# the tests that start programs they unpacked themselves, from the package; they read it from
# their environment.
set(TVSTATIC_TEST_EMULATOR "")
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " TVSTATIC_TEST_EMULATOR)
endif()

function(tvstatic_program_for_tests out target)
    if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
        set(${out} $<TARGET_FILE:${target}> PARENT_SCOPE)
        return()
    endif()
    # Each word single-quoted for the shell; none of them may hold a quote itself.
    set(words)
    foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR ITEMS $<TARGET_FILE:${target}>)
        if(word MATCHES "'")
            message(FATAL_ERROR "the emulator's command has a quote in '${word}'")
        endif()
        list(APPEND words "'${word}'")
    endforeach()
    list(JOIN words " " command)
    set(launcher ${CMAKE_BINARY_DIR}/emulated/${target})
    file(GENERATE OUTPUT ${launcher}
        CONTENT "#!/bin/sh\nexec ${command} \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    set(${out} ${launcher} PARENT_SCOPE)
endfunction()
