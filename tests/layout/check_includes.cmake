# Fails when a source of the program's own folders includes SDL, X11, or a Windows or POSIX
# system header: those folders see only the standard library and src/platform's headers. Fails
# too when anything outside platform/web includes an emscripten header.
#
#   cmake -DSOURCE_DIR=<folder holding app display noise tuner osd> -P check_includes.cmake
if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

set(program_folders app display noise tuner osd)
# Include lines only: a name in a comment or a string does not count. CMake's regular
# expressions have no case-insensitive mode, hence the bracketed letters.
set(stray "^[ \t]*#[ \t]*include[ \t]*[<\"]([Ss][Dd][Ll]|X11/|[Ww][Ii][Nn][Dd][Oo][Ww][Ss]\\.[Hh]|[Dd][Dd][Rr][Aa][Ww]\\.[Hh]|[Mm][Mm][Ss][Yy][Ss][Tt][Ee][Mm]\\.[Hh]|unistd\\.h|sys/)")

set(found "")
set(checked 0)
foreach(folder ${program_folders})
    file(GLOB_RECURSE sources
        ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp
        ${SOURCE_DIR}/${folder}/*.c ${SOURCE_DIR}/${folder}/*.cc ${SOURCE_DIR}/${folder}/*.cpp
        ${SOURCE_DIR}/${folder}/*.inc)
    foreach(source ${sources})
        math(EXPR checked "${checked} + 1")
        file(STRINGS ${source} lines REGEX "include")
        foreach(line IN LISTS lines)
            if(line MATCHES "${stray}")
                string(STRIP "${line}" line)
                list(APPEND found "${source}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

# emscripten's headers belong to the web backend alone.
set(emscripten_include "^[ \t]*#[ \t]*include[ \t]*[<\"][Ee][Mm][Ss][Cc][Rr][Ii][Pp][Tt][Ee][Nn][./]")
file(GLOB_RECURSE all_sources
    ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.c ${SOURCE_DIR}/*.cc ${SOURCE_DIR}/*.cpp
    ${SOURCE_DIR}/*.inc)
foreach(source ${all_sources})
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
    if(relative MATCHES "^platform/web/")
        continue()
    endif()
    file(STRINGS ${source} lines REGEX "include")
    foreach(line IN LISTS lines)
        if(line MATCHES "${emscripten_include}")
            string(STRIP "${line}" line)
            list(APPEND found "${source}: ${line}")
        endif()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
if(found)
    list(JOIN found "\n  " report)
    message(FATAL_ERROR "platform headers included where they do not belong:\n  ${report}")
endif()
message(STATUS "${checked} sources checked, no platform headers included")
