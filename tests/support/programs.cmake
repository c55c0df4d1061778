# The programs that more than one suite runs beside the real tvstatic, built before any suite's
# tests.cmake is read, so that no suite relies on the order the others are included in: the
# screenshot checker (e2e, desktop, present, wayland), the stand-in for a screen saver
# framework's window (desktop, present), the window closer (e2e, windows) and the present
# counter loaded with LD_PRELOAD (present, wayland). Built where tvstatic has its SDL backend.
# Included by tests/CMakeLists.txt.
if(NOT (TARGET tvstatic AND TARGET platform_sdl))
    return()
endif()
find_package(X11 REQUIRED)
set(helper_dir ${CMAKE_CURRENT_BINARY_DIR}/support)

# Reads an xwd screenshot and checks the picture in it (the frame size from backend.h).
add_executable(tvstatic_frame_check ${CMAKE_CURRENT_LIST_DIR}/frame_check.cpp)
target_link_libraries(tvstatic_frame_check PRIVATE tvstatic_xwd platform_api tvstatic_warnings)

# Stands in for the screen saver framework: makes and maps the window handed over.
add_executable(tvstatic_make_window ${CMAKE_CURRENT_LIST_DIR}/make_window.cpp)
target_link_libraries(tvstatic_make_window PRIVATE X11::X11 tvstatic_warnings)

# Sends WM_DELETE_WINDOW, as a window manager's close button does.
add_executable(tvstatic_close_window ${CMAKE_CURRENT_LIST_DIR}/close_window.cpp)
target_link_libraries(tvstatic_close_window PRIVATE X11::X11 tvstatic_warnings)

set_target_properties(tvstatic_frame_check tvstatic_make_window tvstatic_close_window PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${helper_dir})

# Loaded into tvstatic with LD_PRELOAD: counts presents, can rename the OpenGL driver.
add_library(tvstatic_present_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/present_probe.cpp)
target_link_libraries(tvstatic_present_probe PRIVATE ${CMAKE_DL_LIBS} tvstatic_warnings)
set_target_properties(tvstatic_present_probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${helper_dir})
