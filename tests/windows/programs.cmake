# The Windows programs of the Wine checks, built by the windows preset next to tvstatic.exe and
# tvstatic.scr when run_under_wine.sh asks for the tests (the real Windows build has no suites
# of its own): the Control Panel's stand-in for the preview, and the in-process check of the
# picture's drawing. Included by tests/CMakeLists.txt in that build alone.
add_executable(tvstatic_preview_host ${CMAKE_CURRENT_LIST_DIR}/preview_host.cpp)
add_executable(tvstatic_picture_drawing_check ${CMAKE_CURRENT_LIST_DIR}/picture_drawing_check.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/windows/picture_drawing.cpp)
target_include_directories(tvstatic_picture_drawing_check PRIVATE ${CMAKE_SOURCE_DIR}/src)
foreach(target tvstatic_preview_host tvstatic_picture_drawing_check)
    target_link_libraries(${target} PRIVATE tvstatic_warnings gdi32)
    target_link_options(${target} PRIVATE -static)
endforeach()
