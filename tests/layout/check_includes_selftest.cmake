# Shows that check_includes.cmake catches each kind of stray include and lets the clean ones
# pass, on small trees written into WORK_DIR.
#
#   cmake -DCHECKER=<check_includes.cmake> -DWORK_DIR=<scratch folder> -P check_includes_selftest.cmake

# One line per case: expected outcome, a file below the tree, the line it holds.
set(cases
    "stray|noise/frame.cpp|#include <SDL.h>"
    "stray|app/main_window.cpp|#  include \"SDL2/SDL_video.h\""
    "stray|display/display.h|#include <X11/Xlib.h>"
    "stray|osd/draw.cpp|#include <Windows.h>"
    "stray|display/display.cpp|#include <ddraw.h>"
    "stray|tuner/timers.cpp|#include <mmsystem.h>"
    "stray|tuner/sub/deep.cpp|#include <unistd.h>"
    "stray|noise/random.h|\t#include <sys/mman.h>"
    "stray|noise/frame.cpp|#include <emscripten.h>"
    "stray|platform/sdl/sdl_backend.cpp|#include <emscripten/html5.h>"
    "stray|platform/headless/headless.cpp|#  include \"Emscripten/em_js.h\""
    "clean|platform/web/web_backend.cpp|#include <emscripten/html5.h>"
    "clean|platform/sdl/sdl_backend.cpp|#include <SDL.h>"
    "clean|noise/frame.cpp|#include <cstdint>"
    "clean|display/display.h|#include \"platform/direct_draw.h\""
    "clean|osd/draw.cpp|// the old code had #include <windows.h> here"
    "clean|app/main_window.cpp|const char* name = \"#include <unistd.h>\"")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 expected)
    list(GET parts 1 path)
    list(GET parts 2 line)
    math(EXPR index "${index} + 1")
    set(tree ${WORK_DIR}/case${index})
    file(REMOVE_RECURSE ${tree})
    # Every folder holds a clean file, so that only the case's line can trip the check.
    foreach(folder app display noise tuner osd)
        file(WRITE ${tree}/${folder}/clean.cpp "#include <vector>\n")
    endforeach()
    file(WRITE ${tree}/${path} "// case ${index}\n${line}\nint x;\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECKER}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(expected STREQUAL "stray" AND result EQUAL 0)
        list(APPEND failures "not caught: ${path}: ${line}")
    elseif(expected STREQUAL "clean" AND NOT result EQUAL 0)
        list(APPEND failures "wrongly refused: ${path}: ${line}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " report)
    message(FATAL_ERROR "check_includes.cmake misjudged:\n  ${report}")
endif()
