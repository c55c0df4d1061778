# The Windows resources of tvstatic.exe and tvstatic.scr (dist/windows/tvstatic.rc.in): the
# icon, made at build time from the PNGs of dist/icons with icotool (Debian's icoutils), the
# manifest, the version information and the screen saver's name, compiled by windres as CMake's
# RC language. Included by src/CMakeLists.txt for the Windows build of the program;
# tvstatic_windows_resources(target) gives a target the resources.
enable_language(RC)
find_program(TVSTATIC_ICOTOOL icotool)
if(NOT TVSTATIC_ICOTOOL)
    message(FATAL_ERROR "icotool (Debian's icoutils) is needed for the Windows icon")
endif()

set(TVSTATIC_RESOURCE_DIR ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(TVSTATIC_ICON_FILE ${TVSTATIC_RESOURCE_DIR}/tvstatic.ico)
set(TVSTATIC_MANIFEST_FILE ${TVSTATIC_RESOURCE_DIR}/tvstatic.manifest)
set(TVSTATIC_RESOURCE_SCRIPT ${TVSTATIC_RESOURCE_DIR}/tvstatic.rc)

# 16 to 128 pixels as bitmaps (icotool keeps them lossless, with a palette where the picture has
# few colours), 256 as the PNG itself, as Windows stores its own large icons.
set(icons ${CMAKE_SOURCE_DIR}/dist/icons/hicolor)
set(icon_bitmaps)
foreach(size 16 32 48 64 128)
    list(APPEND icon_bitmaps ${icons}/${size}x${size}/apps/tvstatic.png)
endforeach()
set(icon_png ${icons}/256x256/apps/tvstatic.png)
add_custom_command(OUTPUT ${TVSTATIC_ICON_FILE}
    COMMAND ${TVSTATIC_ICOTOOL} --create --output=${TVSTATIC_ICON_FILE} ${icon_bitmaps}
        --raw=${icon_png}
    DEPENDS ${icon_bitmaps} ${icon_png}
    COMMENT "Making tvstatic.ico from dist/icons"
    VERBATIM)
add_custom_target(tvstatic_icon DEPENDS ${TVSTATIC_ICON_FILE})

configure_file(${CMAKE_SOURCE_DIR}/dist/windows/tvstatic.manifest.in ${TVSTATIC_MANIFEST_FILE}
    @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/tvstatic.rc.in ${TVSTATIC_RESOURCE_SCRIPT} @ONLY)
# windres reads the icon and the manifest named in the script; Ninja learns that only from here.
set_source_files_properties(${TVSTATIC_RESOURCE_SCRIPT} PROPERTIES
    OBJECT_DEPENDS "${TVSTATIC_ICON_FILE};${TVSTATIC_MANIFEST_FILE}")

function(tvstatic_windows_resources target)
    target_sources(${target} PRIVATE ${TVSTATIC_RESOURCE_SCRIPT})
    add_dependencies(${target} tvstatic_icon)
endfunction()
