# Install rules: the two programs, their manual pages, the desktop entry with its icons, and the
# screen saver settings file. Paths follow GNUInstallDirs, so a prefix of /usr gives the
# places a Debian package uses and the default /usr/local those of a build from source.
if(WIN32)
    return()
endif()
include(GNUInstallDirs)

set(TVSTATIC_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(TVSTATIC_DIST_BUILD_DIR ${CMAKE_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${TVSTATIC_DIST_BUILD_DIR})

if(TARGET tvstatic)
    install(TARGETS tvstatic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET tvstatic-record)
    install(TARGETS tvstatic-record RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Manual pages go in compressed with no name or time stamp in the gzip header, so that two
# builds give the same bytes.
find_program(TVSTATIC_GZIP gzip REQUIRED)
set(TVSTATIC_MAN_PAGES tvstatic.6 tvstatic-record.1)
set(TVSTATIC_MAN_OUTPUTS)
foreach(page ${TVSTATIC_MAN_PAGES})
    add_custom_command(OUTPUT ${TVSTATIC_DIST_BUILD_DIR}/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${TVSTATIC_DIST_DIR}/${page} ${page}
        COMMAND ${TVSTATIC_GZIP} -9 -n -f ${page}
        DEPENDS ${TVSTATIC_DIST_DIR}/${page}
        WORKING_DIRECTORY ${TVSTATIC_DIST_BUILD_DIR}
        COMMENT "Compressing the manual page ${page}"
        VERBATIM)
    list(APPEND TVSTATIC_MAN_OUTPUTS ${TVSTATIC_DIST_BUILD_DIR}/${page}.gz)
endforeach()
add_custom_target(tvstatic_man_pages ALL DEPENDS ${TVSTATIC_MAN_OUTPUTS})
if(TARGET tvstatic)
    install(FILES ${TVSTATIC_DIST_BUILD_DIR}/tvstatic.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
if(TARGET tvstatic-record)
    install(FILES ${TVSTATIC_DIST_BUILD_DIR}/tvstatic-record.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TARGET tvstatic)
    install(FILES ${TVSTATIC_DIST_DIR}/tvstatic.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The icon at 16 to 256 pixels, cut from the program's own frames (scripts/make_icons.sh).
    install(DIRECTORY ${TVSTATIC_DIST_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    # Where the screen saver framework's settings program looks for a display mode's options.
    install(FILES ${TVSTATIC_DIST_DIR}/tvstatic.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
endif()
