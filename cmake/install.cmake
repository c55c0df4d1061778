# Install rules: the two programs, their manual pages, the desktop entry with its icons, the
# screen saver settings file, the screen saver theme entry with its link, and the AppStream
# entry. Paths follow GNUInstallDirs, so a prefix of /usr gives the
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
    # The theme entry of the screen savers that list their themes from desktop files. They run
    # a theme only from a folder they know, /usr/libexec/xscreensaver among them, which is
    # also on the path xscreensaver gives its display modes: the entry names the program
    # there, and the install puts a relative link to it into <prefix>/libexec/xscreensaver.
    install(FILES ${TVSTATIC_DIST_DIR}/screensavers/tvstatic.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
    set(theme_link_dir ${TVSTATIC_DIST_BUILD_DIR}/libexec/xscreensaver)
    file(MAKE_DIRECTORY ${theme_link_dir})
    file(RELATIVE_PATH theme_link_target ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver
        ${CMAKE_INSTALL_FULL_BINDIR}/tvstatic)
    file(CREATE_LINK ${theme_link_target} ${theme_link_dir}/tvstatic SYMBOLIC)
    # A link is installed as a link, so the manifest lists it and the package holds it.
    install(FILES ${theme_link_dir}/tvstatic
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
    # The AppStream entry, installed under its component's id as AppStream expects.
    file(STRINGS ${TVSTATIC_DIST_DIR}/tvstatic.metainfo.xml appstream_id_line REGEX "<id>")
    string(REGEX REPLACE ".*<id>(.*)</id>.*" "\\1" appstream_id "${appstream_id_line}")
    install(FILES ${TVSTATIC_DIST_DIR}/tvstatic.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME ${appstream_id}.metainfo.xml)
endif()
